// What the quest log and the recurring quests panel compute from the records:
// badges, deadline texts, progress, recurrence and status labels, and the
// number of days a plan asks for.
import { twoDigits } from '../../core/base';
import type { ChipTone } from '../../core/ui';
import type { GameQuest, RecurringQuest } from '../game-types';

const finite = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) ? value : null);
const orZero = (value: unknown) => finite(value) ?? 0;

/** A quest type's badge: its text and chip tone. */
export interface QuestBadge {
  label: string;
  tone: ChipTone;
}

const QUEST_BADGES: Record<string, QuestBadge> = {
  DAILY: { label: 'DIÁRIA', tone: 'ok' },
  EMERGENCY: { label: 'EMERGÊNCIA', tone: 'bad' },
  WEEKLY: { label: 'SEMANAL', tone: 'plain' },
  CHALLENGE: { label: 'DESAFIO', tone: 'plain' },
  BOSS: { label: 'CHEFE', tone: 'boss' },
  RECURRING: { label: 'RECORRENTE', tone: 'warn' },
};

/** An unknown type shows its own code on the plain badge. */
export function questBadge(type: string | null | undefined): QuestBadge {
  return QUEST_BADGES[type ?? ''] ?? { label: String(type ?? ''), tone: 'plain' };
}

/** "16/12/2026": the local day, month and year; null when it is not a date. */
export function fullDate(value: string | null | undefined): string | null {
  if (!value) return null;
  const at = new Date(value);
  if (Number.isNaN(at.getTime())) return null;
  return `${twoDigits(at.getDate())}/${twoDigits(at.getMonth() + 1)}/${at.getFullYear()}`;
}

/** "Prazo 16/12/2026"; an active quest whose deadline has passed reads "Venceu …" and is overdue. */
export function deadlineText(quest: GameQuest, now: number): { text: string; overdue: boolean } | null {
  const date = fullDate(quest.deadline);
  if (!date) return null;
  const overdue = quest.status === 'ACTIVE' && Date.parse(quest.deadline as string) < now;
  return { text: `${overdue ? 'Venceu' : 'Prazo'} ${date}`, overdue };
}

/** The rounded progress percentage, or null when the quest counts nothing. */
export function questPercent(quest: GameQuest): number | null {
  const total = orZero(quest.progress_total);
  return total > 0 ? Math.round((orZero(quest.progress_current) / total) * 100) : null;
}

/** "ouro: 3, item: Caderno" from a name → value object; null when it holds nothing. */
export function pairsText(pairs: Record<string, unknown> | null | undefined): string | null {
  if (!pairs || typeof pairs !== 'object' || Array.isArray(pairs)) return null;
  const parts = Object.entries(pairs).map(([name, value]) => `${name}: ${String(value)}`);
  return parts.length > 0 ? parts.join(', ') : null;
}

/** The points the active quests are worth together. */
export const pointsAtStake = (quests: readonly GameQuest[]) =>
  quests.reduce((sum, quest) => sum + orZero(quest.reward_exp), 0);

export { recurrenceLabel } from '../recurrence';

export type RecurringTone = 'ok' | 'gold' | 'info' | 'bad';

export const RECURRING_STATUSES = ['ACTIVE', 'COMPLETED', 'PAUSED', 'EXPIRED', 'CANCELLED', 'ABANDONED'] as const;
export type RecurringStatus = (typeof RECURRING_STATUSES)[number];

const STATUS_CHIPS: Record<RecurringStatus, { label: string; tone: RecurringTone }> = {
  ACTIVE: { label: 'ATIVO', tone: 'ok' },
  COMPLETED: { label: 'COMPLETO', tone: 'gold' },
  PAUSED: { label: 'PAUSADO', tone: 'info' },
  EXPIRED: { label: 'ENCERRADO POR PRAZO', tone: 'bad' },
  CANCELLED: { label: 'CANCELADO', tone: 'bad' },
  ABANDONED: { label: 'ABANDONADO', tone: 'bad' },
};

/** The status a quest is listed and labelled under: a missing or unknown one counts as active. */
export const shownStatus = (status: string | null | undefined): RecurringStatus =>
  (RECURRING_STATUSES as readonly string[]).includes(status ?? '') ? (status as RecurringStatus) : 'ACTIVE';

export const statusChip = (status: string | null | undefined): { label: string; tone: RecurringTone } =>
  STATUS_CHIPS[shownStatus(status)];

/** "11/90 dias · 12%" and the bar's percentage; 0% when nothing is planned. */
export function recurringProgress(quest: RecurringQuest): { text: string; percent: number } {
  const total = orZero(quest.progress_total);
  const current = orZero(quest.progress_current);
  const percent = total > 0 ? Math.round((current / total) * 100) : 0;
  return { text: `${current}/${quest.progress_total ?? 0} dias · ${percent}%`, percent };
}

/** "(2) Inglês: 20 minutos". */
export const templateText = (difficulty: unknown, template: string | null | undefined) =>
  `(${String(difficulty ?? '')}) ${template ?? ''}`;

export const DEFAULT_PLAN_DAYS = 90;
export const MAX_PLAN_DAYS = 365;

/**
 * The days a plan asks for, from the number field's text: a whole number of
 * 1 to 365; anything else (blank, 0, negative, fractional, too large) is the default.
 */
export function planDays(text: string): number {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return DEFAULT_PLAN_DAYS;
  const days = Number.parseInt(trimmed, 10);
  return days >= 1 && days <= MAX_PLAN_DAYS ? days : DEFAULT_PLAN_DAYS;
}
