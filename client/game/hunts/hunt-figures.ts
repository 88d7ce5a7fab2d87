// What the focus session pages compute from cards and the clock: the picker's
// list and order, due urgency and its texts, the first link of a description
// and the minutes a seal logs. No React here.
import { readCardName } from '../../core/host';
import { dayMonth, hourMinute } from '../../core/base';
import type { HuntCard } from '../game-types';

/** The planned lengths offered, with their captions; the start dialog preselects the last. */
export const DURATIONS = [
  { minutes: 5, caption: 'Começar' },
  { minutes: 10, caption: 'Foco breve' },
  { minutes: 15, caption: 'Foco contínuo' },
  { minutes: 20, caption: 'Foco estendido' },
] as const;
export const DEFAULT_MINUTES = 20;

/** A seal never logs more than four hours; a longer session was most likely forgotten. */
export const MAX_LOGGED_MINUTES = 240;

export const SORT_OPTIONS = [
  { id: 'default', label: 'Padrão (Doing → To Do)' },
  { id: 'deadline', label: 'Prazo (mais próximo)' },
  { id: 'difficulty_desc', label: 'Dificuldade (maior)' },
  { id: 'difficulty_asc', label: 'Dificuldade (menor)' },
  { id: 'invested_desc', label: 'Tempo investido (maior)' },
] as const;
export type HuntSort = (typeof SORT_OPTIONS)[number]['id'];

export function isHuntSort(value: string | null): value is HuntSort {
  return SORT_OPTIONS.some((option) => option.id === value);
}

/** A card offered by the picker, with the list it came from. */
export interface PickerCard {
  card: HuntCard;
  doing: boolean;
}

/** The card's name as the service sent it: `name`, else a board card's `title`. */
export function huntCardName(card: HuntCard & { title?: string | null }): string {
  return card.name ?? card.title ?? '';
}

const finiteOrZero = (value: unknown): number => (typeof value === 'number' && Number.isFinite(value) ? value : 0);
const difficultyOf = (entry: PickerCard): number => readCardName(huntCardName(entry.card)).difficulty ?? 0;
const dueTime = (entry: PickerCard): number => {
  const at = Date.parse(entry.card.due ?? '');
  return Number.isNaN(at) ? Infinity : at;
};

type Compare = (a: PickerCard, b: PickerCard) => number;
const doingFirst: Compare = (a, b) => Number(b.doing) - Number(a.doing);

const ORDERS: Record<HuntSort, Compare> = {
  default: doingFirst,
  deadline: (a, b) => {
    const [x, y] = [dueTime(a), dueTime(b)];
    // Two cards without a due tie (Infinity − Infinity is NaN).
    return (x === y ? 0 : x - y) || doingFirst(a, b);
  },
  difficulty_desc: (a, b) => difficultyOf(b) - difficultyOf(a) || doingFirst(a, b),
  difficulty_asc: (a, b) => difficultyOf(a) - difficultyOf(b) || doingFirst(a, b),
  invested_desc: (a, b) =>
    finiteOrZero(b.card.minutes_logged) - finiteOrZero(a.card.minutes_logged) || doingFirst(a, b),
};

/** Doing then To Do, each as received, sorted stably by `sort`. */
export function pickerCards(lists: { doing: readonly HuntCard[]; to_do: readonly HuntCard[] }, sort: HuntSort) {
  const merged: PickerCard[] = [
    ...lists.doing.map((card) => ({ card, doing: true })),
    ...lists.to_do.map((card) => ({ card, doing: false })),
  ];
  // Array.prototype.sort is stable: complete ties keep the merged order.
  return merged.sort(ORDERS[sort]);
}

export type DueUrgency = 'overdue' | 'urgent' | 'soon' | 'future';

export interface DueFigures {
  urgency: DueUrgency;
  /** "1h atrás", "em 45min", "em 3h", "em 2d". */
  relative: string;
  /** "14:30" on today's date, else "18/12 14:30". */
  date: string;
}

/** The due's urgency and texts at `now`; null without a due or with one that is not a date. */
export function dueFigures(due: string | null | undefined, now: number): DueFigures | null {
  const at = Date.parse(due ?? '');
  if (Number.isNaN(at)) return null;
  const minutes = Math.round((at - now) / 60_000);
  const overdue = at < now;
  let urgency: DueUrgency = 'future';
  if (overdue) urgency = 'overdue';
  else if (minutes <= 1440) urgency = 'urgent';
  else if (minutes <= 4320) urgency = 'soon';

  let relative: string;
  if (overdue) {
    const hours = Math.ceil(-minutes / 60);
    relative = hours >= 24 ? `${Math.floor(hours / 24)}d atrás` : `${hours}h atrás`;
  } else if (minutes < 60) relative = `em ${minutes}min`;
  else if (minutes < 1440) relative = `em ${Math.floor(minutes / 60)}h`;
  else relative = `em ${Math.floor(minutes / 1440)}d`;

  const sameDay = new Date(at).toDateString() === new Date(now).toDateString();
  const time = hourMinute(at) ?? '';
  return { urgency, relative, date: sameDay ? time : `${dayMonth(at)} ${time}` };
}

// A web link ends at a blank, a closing parenthesis or bracket, or a quote.
const LINK = /https?:\/\/[^\s)"'\]]+/;

/** The first web link in a card's description, or empty. */
export function firstLink(text: string | null | undefined): string {
  return LINK.exec(text ?? '')?.[0] ?? '';
}

/** The minutes a seal logs after `elapsedMinutes`, and whether that many need the forgotten-session question. */
export function sealMinutes(elapsedMinutes: number): { logged: number; forgotten: boolean } {
  return { logged: Math.min(MAX_LOGGED_MINUTES, elapsedMinutes), forgotten: elapsedMinutes > MAX_LOGGED_MINUTES };
}
