// What the progress page shows, worked out from the summary and the download
// figures without React. Every number is read as a count: absent, null or
// not finite counts as 0, so sums and means never turn into NaN.
import { isRecord, listOf } from '../../core/api';

/** A count as shown: a finite number, else 0. */
export const count = (value: unknown): number => (typeof value === 'number' && Number.isFinite(value) ? value : 0);
const textOf = (value: unknown): string => (typeof value === 'string' ? value : '');

/** A map of key → count, in the answer's key order, absent numbers as 0. */
function countMap(value: unknown): { key: string; count: number }[] {
  if (!isRecord(value)) return [];
  return Object.entries(value).map(([key, item]) => ({ key, count: count(item) }));
}

export interface NoteFigures {
  total: number;
  pinned: number;
  byCategory: { key: string; count: number }[];
  byTag: { tag: string; count: number }[];
  activity: { date: string; created: number; updated: number }[];
}

export interface BoardColumnFigures {
  cards: number;
  points: number;
}

export interface BoardFigures {
  health: { todo: BoardColumnFigures; doing: BoardColumnFigures; done: BoardColumnFigures } | null;
  totalCards: number;
  totalPoints: number;
  velocity: { sprint: string; points: number; cards: number }[];
  overdue: { name: string; due: string; list: string; points: number }[];
}

export interface QuestFigures {
  total: number;
  completionRate: number;
  activeRecurring: number;
  avgReward: number;
  byType: { key: string; count: number }[];
  timeline: { date: string; created: number; completed: number }[];
  recurring: { title: string; current: number; total: number; progress: number; status: string }[];
  expSources: { source: string; exp: number }[];
}

export interface ProgressSummary {
  notes: NoteFigures;
  /** Null when no board is configured. */
  board: BoardFigures | null;
  /** Null when the service sent no quest figures. */
  quests: QuestFigures | null;
}

const columnOf = (value: unknown): BoardColumnFigures => {
  const column = isRecord(value) ? value : {};
  return { cards: count(column.cards), points: count(column.points) };
};

/** The summary as the page reads it; unknown members are ignored. */
export function readSummary(raw: unknown): ProgressSummary {
  const summary = isRecord(raw) ? raw : {};
  const notes = isRecord(summary.notes) ? summary.notes : {};
  const trello = isRecord(summary.trello) ? summary.trello : null;
  const quests = isRecord(summary.quests) ? summary.quests : null;
  const health = trello && isRecord(trello.board_health) ? trello.board_health : null;
  return {
    notes: {
      total: count(notes.total),
      pinned: count(notes.pinned_count),
      byCategory: countMap(notes.by_category),
      byTag: listOf<Record<string, unknown>>(notes.by_tag).map((item) => ({
        tag: textOf(item.tag),
        count: count(item.count),
      })),
      activity: listOf<Record<string, unknown>>(notes.activity).map((item) => ({
        date: textOf(item.date),
        created: count(item.created),
        updated: count(item.updated),
      })),
    },
    board: trello && {
      health: health && { todo: columnOf(health.todo), doing: columnOf(health.doing), done: columnOf(health.done) },
      totalCards: count(trello.total_cards),
      totalPoints: count(trello.total_points),
      velocity: listOf<Record<string, unknown>>(trello.sprint_velocity).map((item) => ({
        sprint: sprintLabel(textOf(item.sprint)),
        points: count(item.points),
        cards: count(item.cards),
      })),
      overdue: listOf<Record<string, unknown>>(trello.overdue).map((item) => ({
        name: textOf(item.name),
        due: textOf(item.due),
        list: textOf(item.list),
        points: count(item.points),
      })),
    },
    quests: quests && {
      total: count(quests.total_quests),
      completionRate: count(quests.completion_rate),
      activeRecurring: count(quests.active_recurring),
      avgReward: count(quests.avg_reward),
      byType: countMap(quests.by_type),
      timeline: listOf<Record<string, unknown>>(quests.timeline).map((item) => ({
        date: textOf(item.date),
        created: count(item.created),
        completed: count(item.completed),
      })),
      recurring: listOf<Record<string, unknown>>(quests.recurring_progress).map((item) => ({
        title: textOf(item.title),
        current: count(item.current),
        total: count(item.total),
        progress: count(item.progress),
        status: textOf(item.status),
      })),
      expSources: listOf<Record<string, unknown>>(quests.exp_sources).map((item) => ({
        source: textOf(item.source),
        exp: count(item.exp),
      })),
    },
  };
}

/** A sprint name without the years of its dates: "Sprint 12/05/2024" is "Sprint 12/05". */
export function sprintLabel(name: string): string {
  return name.replace(/\/\d{4}/g, '');
}

/** A YYYY-MM-DD date as DD/MM; other text as it is. */
export function dayWithoutYear(date: string): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(date);
  return match ? `${match[3]}/${match[2]}` : date;
}

/** A YYYY-MM-DD date as DD/MM/YYYY; other text as it is. */
export function dayWithYear(date: string): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(date);
  return match ? `${match[3]}/${match[2]}/${match[1]}` : date;
}

/** The whole percentage of `part` in `total`; null when the total is not above 0 (nothing to share). */
export function wholePercent(part: number, total: number): number | null {
  return total > 0 ? Math.round((part / total) * 100) : null;
}

export const sum = (values: readonly number[]): number => values.reduce((total, value) => total + count(value), 0);

/** The rounded mean; 0 for no values. */
export const roundedMean = (values: readonly number[]): number =>
  values.length === 0 ? 0 : Math.round(sum(values) / values.length);

export const WIP_CAPACITY_POINTS = 25;
export const WIP_WARNING_POINTS = 20;

export type WipState = { label: 'Sobrecarregado' | 'Atenção' | 'Saudável'; tone: 'bad' | 'warn' | 'ok' };

/** The points in Doing against the fixed capacity. */
export function wipCapacity(doingPoints: number): { percent: number } & WipState {
  const percent = Math.min((count(doingPoints) / WIP_CAPACITY_POINTS) * 100, 100);
  if (percent > 80) return { percent, label: 'Sobrecarregado', tone: 'bad' };
  if (percent > 50) return { percent, label: 'Atenção', tone: 'warn' };
  return { percent, label: 'Saudável', tone: 'ok' };
}

/** The colour of a recurring quest's bar. */
export function recurringBarColor(progress: number): string {
  if (progress >= 100) return 'var(--ok)';
  if (progress >= 50) return 'var(--gold)';
  return 'var(--color-accent-500)';
}

const groupedNumber = new Intl.NumberFormat('pt-BR');
/** A count with Brazilian digit grouping: 12.345. */
export const grouped = (value: number): string => groupedNumber.format(value);
