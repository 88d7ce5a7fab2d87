// What the Objetivos page derives from wishes and their linked recurring
// quests: the display order, chips, captions and progress figures.
import { dayMonth } from '../../core/base/calendar';
import type { RecurringQuest } from '../game-types';
import { recurrenceLabel } from '../recurrence';
import type { Wish, WishStatus } from './wishes-api';

export type ChipTone = 'ok' | 'plain' | 'gold' | 'bad';

export interface Chip {
  label: string;
  tone: ChipTone;
}

const WISH_CHIPS: Record<WishStatus, Chip> = {
  ACTIVE: { label: 'ATIVO', tone: 'ok' },
  PAUSED: { label: 'PAUSADO', tone: 'plain' },
  COMPLETED: { label: 'COMPLETO', tone: 'gold' },
  ABANDONED: { label: 'ABANDONADO', tone: 'bad' },
};

const isWishStatus = (status: unknown): status is WishStatus =>
  typeof status === 'string' && Object.hasOwn(WISH_CHIPS, status);

/** The status chip; an unknown status shows as active. */
export function wishChip(status: string | null | undefined): Chip {
  return WISH_CHIPS[isWishStatus(status) ? status : 'ACTIVE'];
}

const RANK: Partial<Record<string, number>> = { ACTIVE: 0, PAUSED: 1 };

/** Active wishes first, then paused ones, then the rest, each group in the service's order. */
export function orderWishes(wishes: readonly Wish[]): Wish[] {
  const rank = (wish: Wish) => RANK[wish.status ?? ''] ?? 2;
  return wishes
    .map((wish, index) => ({ wish, index }))
    .sort((a, b) => rank(a.wish) - rank(b.wish) || a.index - b.index)
    .map(({ wish }) => wish);
}

const count = (value: unknown): number => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

/** The completed share of a quest, 0 when it plans no days. */
function fraction(quest: RecurringQuest): number {
  const total = count(quest.progress_total);
  return total > 0 ? count(quest.progress_current) / total : 0;
}

/** A quest's progress in whole percent. */
export function questPercent(quest: RecurringQuest): number {
  return Math.round(fraction(quest) * 100);
}

/** "5/10": days done of days planned, a missing count as 0. */
export function questCount(quest: RecurringQuest): string {
  return `${count(quest.progress_current)}/${count(quest.progress_total)}`;
}

/** The day markers of a custom recurrence, as texts; anything but a list has none. */
function customDays(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return value.filter((day) => typeof day === 'string' || typeof day === 'number').map(String);
}

/** "Custom (1,3,5) · +20 pontos/dia": recurrence, its days when listed, and the daily reward when set. */
export function questCaption(quest: RecurringQuest): string {
  const days = customDays(quest.custom_days);
  const reward = quest.reward_exp_per_day;
  return [
    recurrenceLabel(quest.recurrence),
    days.length > 0 ? ` (${days.join(',')})` : '',
    typeof reward === 'number' ? ` · +${reward} pontos/dia` : '',
  ].join('');
}

export interface WishProgress {
  /** Mean completed share of the linked quests, in whole percent. */
  percent: number;
  /** The longest linked quest, in days. */
  windowDays: number;
}

/** The wish's overall progress; none without linked quests. */
export function wishProgress(quests: readonly RecurringQuest[]): WishProgress | null {
  if (quests.length === 0) return null;
  const mean = quests.reduce((sum, quest) => sum + fraction(quest), 0) / quests.length;
  return {
    percent: Math.round(mean * 100),
    windowDays: Math.max(...quests.map((quest) => count(quest.progress_total))),
  };
}

/** "desde 16/12", or null when the wish has no creation date. */
export function sinceText(createdAt: string | null | undefined): string | null {
  const date = dayMonth(createdAt);
  return date ? `desde ${date}` : null;
}

export interface WishAction {
  label: string;
  status: Exclude<WishStatus, 'ABANDONED'>;
  /** Drawn in the ok text colour. */
  ok?: boolean;
}

/** The status changes a wish offers: an active one pauses or completes, a paused one resumes. */
export function wishActions(status: string | null | undefined): WishAction[] {
  if (status === 'ACTIVE') {
    return [
      { label: 'Pausar', status: 'PAUSED' },
      { label: 'Concluir', status: 'COMPLETED', ok: true },
    ];
  }
  if (status === 'PAUSED') return [{ label: 'Retomar', status: 'ACTIVE' }];
  return [];
}

/** A failure's message, or the fallback when it has none. */
export function failureText(error: unknown, fallback: string): string {
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  return message.trim() === '' ? fallback : message;
}
