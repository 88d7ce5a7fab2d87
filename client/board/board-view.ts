// What the board shows of its cards: the label filter, the search, the
// overdue-only flag and the sort, plus the header's figures. Pure functions
// over the unfiltered columns; they keep column objects whose visible cards
// did not change, so memoised columns do not redraw.
import { cardDifficulty, isOverdue } from './board-figures';
import type { BoardCard, BoardColumn } from './board-types';

export type SortId = 'padrao' | 'prazo' | 'dificuldade';

export const SORTS: readonly { id: SortId; label: string }[] = [
  { id: 'padrao', label: 'Padrão' },
  { id: 'prazo', label: 'Prazo' },
  { id: 'dificuldade', label: 'Dificuldade' },
];

/** Where the sort choice is kept (plain text), across restarts. */
export const SORT_KEY = 'board_sort_v1';
export const DEFAULT_SORT: SortId = 'padrao';

/** A stored sort id, or the default for anything else. */
export const readSort = (stored: string | null): SortId => SORTS.find((sort) => sort.id === stored)?.id ?? DEFAULT_SORT;

/** Text as matching sees it: trimmed, accents dropped, lower case (pt-BR). */
export function foldText(text: string): string {
  return text
    .trim()
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLocaleLowerCase('pt-BR');
}

// Folded titles, kept per card object: a reload keeps unchanged card objects,
// so a search keystroke folds only the typed text.
const foldedTitles = new WeakMap<BoardCard, string>();
function foldedTitle(card: BoardCard): string {
  let folded = foldedTitles.get(card);
  if (folded === undefined) {
    folded = foldText(card.title);
    foldedTitles.set(card, folded);
  }
  return folded;
}

export interface BoardFilter {
  /** The selected label name, or null for all. */
  label: string | null;
  search: string;
  overdueOnly: boolean;
  sort: SortId;
}

export const NO_FILTER: BoardFilter = { label: null, search: '', overdueOnly: false, sort: DEFAULT_SORT };

const dueTime = (card: BoardCard): number => {
  const at = card.due ? Date.parse(card.due) : Number.NaN;
  // An unparsable due sorts as none: after every dated card.
  return Number.isNaN(at) ? Number.POSITIVE_INFINITY : at;
};

const compareNumbers = (a: number, b: number): number => (a < b ? -1 : a > b ? 1 : 0);

/** A sorted copy; equal keys keep the service's order. */
export function sortCards(cards: readonly BoardCard[], sort: SortId): readonly BoardCard[] {
  if (sort === 'prazo') return [...cards].sort((a, b) => compareNumbers(dueTime(a), dueTime(b)));
  if (sort === 'dificuldade') {
    return [...cards].sort((a, b) => compareNumbers(cardDifficulty(b) ?? 0, cardDifficulty(a) ?? 0));
  }
  return cards;
}

/** The cards of one column that the filter shows, in the chosen order. */
export function visibleCards(cards: readonly BoardCard[], filter: BoardFilter, now: number): readonly BoardCard[] {
  const search = foldText(filter.search);
  const shown = cards.filter(
    (card) =>
      (filter.label === null || card.labels.some((label) => label.name === filter.label)) &&
      (search === '' || foldedTitle(card).includes(search)) &&
      (!filter.overdueOnly || isOverdue(card, now)),
  );
  return sortCards(shown.length === cards.length ? cards : shown, filter.sort);
}

const sameCards = (a: readonly BoardCard[], b: readonly BoardCard[]) =>
  a.length === b.length && a.every((card, index) => card === b[index]);

/**
 * Every column, in board order, holding only its visible cards. A column whose
 * visible cards are those of `previous` (same objects, same order) is returned
 * as that same object.
 */
export function visibleColumns(
  columns: readonly BoardColumn[],
  filter: BoardFilter,
  now: number,
  previous: readonly BoardColumn[] = [],
): BoardColumn[] {
  return columns.map((column) => {
    const cards = visibleCards(column.cards, filter, now);
    if (cards === column.cards) return column;
    const before = previous.find((other) => other.id === column.id && other.name === column.name);
    if (before && sameCards(before.cards, cards)) return before;
    return { ...column, cards: cards as BoardCard[] };
  });
}

export interface LabelCount {
  name: string;
  count: number;
}

/** Each label name on the board's cards with how many cards carry it: most first, ties in board order. */
export function labelCounts(columns: readonly BoardColumn[]): LabelCount[] {
  const counts = new Map<string, number>();
  for (const column of columns) {
    for (const card of column.cards) {
      for (const name of new Set(card.labels.map((label) => label.name))) {
        counts.set(name, (counts.get(name) ?? 0) + 1);
      }
    }
  }
  // Map keeps the order names were first met; the sort is stable.
  return [...counts].map(([name, count]) => ({ name, count })).sort((a, b) => b.count - a.count);
}

export const cardTotal = (columns: readonly BoardColumn[]): number =>
  columns.reduce((sum, column) => sum + column.cards.length, 0);

export const overdueCount = (columns: readonly BoardColumn[], now: number): number =>
  columns.reduce((sum, column) => sum + column.cards.filter((card) => isOverdue(card, now)).length, 0);

/** Doing shows too many cards at once. */
export const WIP_LIMIT = 3;
export const isWipHigh = (column: BoardColumn): boolean => column.name === 'Doing' && column.cards.length > WIP_LIMIT;

/** Every card id on the board (filters aside). */
export const boardCardIds = (columns: readonly BoardColumn[]): Set<string> =>
  new Set(columns.flatMap((column) => column.cards.map((card) => card.id)));
