// What the "Hoje" page computes from the game records: the greeting and
// headline, the quest chips and deadlines, skill bars and the next step.
import { dayMonth } from '../../core/base';
import { readCardName } from '../../core/host';
import type { GameProfile, GameQuest, HuntCard, Skill } from '../game-types';

export type Tone = 'plain' | 'ok' | 'bad' | 'info' | 'gold' | 'accent' | 'warn';

export function greeting(hour: number): string {
  if (hour >= 5 && hour <= 11) return 'Bom dia.';
  if (hour >= 12 && hour <= 17) return 'Boa tarde.';
  return 'Boa noite.';
}

const orZero = (value: number | null | undefined) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

export function headline(profile: GameProfile, urgentQuest: boolean): string {
  const level = orZero(profile.level);
  const missing = Math.max(0, orZero(profile.exp_to_next) - orZero(profile.exp));
  const text = `Nível ${level} · ${missing} pontos para o nível ${level + 1}`;
  return urgentQuest ? `${text}, e uma meta urgente exige atenção.` : text;
}

const QUEST_TYPES: Record<string, { label: string; tone: Tone }> = {
  DAILY: { label: 'DIÁRIA', tone: 'ok' },
  EMERGENCY: { label: 'EMERGÊNCIA', tone: 'bad' },
  WEEKLY: { label: 'SEMANAL', tone: 'info' },
  CHALLENGE: { label: 'DESAFIO', tone: 'gold' },
  BOSS: { label: 'CHEFE', tone: 'accent' },
  RECURRING: { label: 'RECORRENTE', tone: 'warn' },
};

/** The chip of a quest type; an unknown type looks like a daily quest. */
export function questChip(type: string | null | undefined): { label: string; tone: Tone } {
  return QUEST_TYPES[type ?? ''] ?? (QUEST_TYPES.DAILY as { label: string; tone: Tone });
}

export const isEmergency = (quest: GameQuest) => quest.quest_type === 'EMERGENCY';

/** "venceu há 2d", or the deadline's "DD/MM"; red when expired. */
export function questDeadline(quest: GameQuest): { text: string; expired: boolean } | null {
  const expired = quest.expired === true;
  if (expired && orZero(quest.days_overdue) > 0) return { text: `venceu há ${quest.days_overdue}d`, expired };
  const day = dayMonth(quest.deadline);
  return day ? { text: day, expired } : null;
}

/** Progress percentage, or null when the quest has no total. */
export function questProgress(quest: GameQuest): number | null {
  const total = orZero(quest.progress_total);
  if (total <= 0) return null;
  return Math.min(100, Math.round((orZero(quest.progress_current) / total) * 100));
}

export function skillFill(skill: Skill): number {
  const next = orZero(skill.exp_to_next);
  return next > 0 ? Math.min(100, Math.round((orZero(skill.exp) / next) * 100)) : 0;
}

export function skillTooltip(skill: Skill): string {
  const parts = [`${orZero(skill.exp)}/${orZero(skill.exp_to_next)} pontos`, `usado ${orZero(skill.times_used)}x`];
  if (skill.passive_effect) parts.push(`passiva: ${skill.passive_effect}`);
  if (skill.description) parts.push(skill.description);
  return parts.join(' · ');
}

export interface NextStep {
  tag: string;
  /** A quest is urgent (bad); a card is information. */
  tone: 'bad' | 'info';
  title: string;
  difficulty: number | null;
  reason: string;
  reward: number;
  failureCost: number | null;
  /** The card a focus session starts on; none for a quest. */
  card: HuntCard | null;
}

const overdueText = (at: string | number | null | undefined) => `Prazo venceu em ${dayMonth(at)}.`;

function questStep(quest: GameQuest): NextStep {
  const parts: string[] = [];
  if (quest.objective) parts.push(quest.objective);
  if (quest.expired === true && quest.deadline && dayMonth(quest.deadline)) parts.push(overdueText(quest.deadline));
  const cost = quest.penalty?.exp;
  return {
    tag: QUEST_TYPES[quest.quest_type ?? '']?.label ?? String(quest.quest_type ?? ''),
    tone: 'bad',
    title: quest.title ?? '',
    difficulty: null,
    reason: parts.length > 0 ? parts.join(' ') : 'Quorvel a marcou como urgente.',
    reward: orZero(quest.reward_exp),
    failureCost: typeof cost === 'number' && Number.isFinite(cost) && cost !== 0 ? cost : null,
    card: null,
  };
}

function cardStep(doing: readonly HuntCard[], now: number): NextStep {
  let overdue: HuntCard | null = null;
  let overdueAt = Infinity;
  for (const card of doing) {
    const due = Date.parse(card.due ?? '');
    if (card.dueComplete !== true && Number.isFinite(due) && due < now && due < overdueAt) {
      overdue = card;
      overdueAt = due;
    }
  }
  const card = overdue ?? (doing[0] as HuntCard);
  const name = readCardName(card.name ?? '');
  const minutes = orZero(card.minutes_logged);
  let reason = 'Em andamento. Retome de onde parou.';
  if (overdue) reason = overdueText(overdueAt);
  else if (minutes > 0) reason = `Em Doing · ${minutes}min já investidos.`;
  return {
    tag: 'EM DOING',
    tone: 'info',
    title: name.display,
    difficulty: name.difficulty,
    reason,
    reward: 0,
    failureCost: null,
    card,
  };
}

/** The first urgent quest, else the Doing card to resume; none when neither exists. */
export function nextStep(quests: readonly GameQuest[], doing: readonly HuntCard[], now: number): NextStep | null {
  const urgent = quests.find(isEmergency);
  if (urgent) return questStep(urgent);
  return doing.length > 0 ? cardStep(doing, now) : null;
}
