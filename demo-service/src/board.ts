// The board's rules the interface relies on: what creating a card costs, what
// completing one earns, where a moved card lands, and how labels are matched
// by name. Pure functions over an account's `Board`.

import type { Board, BoardCard, BoardColumn, BoardLabel, Difficulty } from './account-data.ts';

export const DONE = 'Done';
export const DIFFICULTIES: readonly Difficulty[] = [1, 2, 3, 5, 8, 13, 21];

/** Energy a new card costs, by difficulty. */
export const CREATION_COST: Readonly<Record<Difficulty, number>> = { 1: 5, 2: 8, 3: 13, 5: 21, 8: 34, 13: 55, 21: 89 };

/** Points a card earns the first time it reaches Done, by difficulty; a card without one earns the smallest. */
export const COMPLETION_POINTS: Readonly<Record<Difficulty, number>> = {
  1: 10,
  2: 20,
  3: 30,
  5: 60,
  8: 90,
  13: 150,
  21: 250,
};

/** Label colours, handed out in turn to labels made from a name. */
export const LABEL_COLORS = ['green', 'yellow', 'orange', 'red', 'purple', 'blue', 'sky', 'lime', 'pink'] as const;

export const isDifficulty = (value: unknown): value is Difficulty =>
  typeof value === 'number' && (DIFFICULTIES as readonly number[]).includes(value);

export const completionPoints = (card: BoardCard): number => COMPLETION_POINTS[card.difficulty ?? 1];

/** A label name as matching sees it: trimmed, without accents, lower-case. */
export function labelKey(name: string): string {
  return name
    .trim()
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLocaleLowerCase('pt-BR');
}

export interface CardPlace {
  column: BoardColumn;
  index: number;
  card: BoardCard;
}

export function findCard(board: Board, id: string): CardPlace | undefined {
  for (const column of board.columns) {
    const index = column.cards.findIndex((card) => card.id === id);
    if (index >= 0) return { column, index, card: column.cards[index]! };
  }
  return undefined;
}

export const findColumn = (board: Board, name: string): BoardColumn | undefined =>
  board.columns.find((column) => column.name === name);

/** Takes the card off the board wherever it is; false when it was not there. */
export function takeCard(board: Board, id: string): boolean {
  const place = findCard(board, id);
  if (!place) return false;
  place.column.cards.splice(place.index, 1);
  return true;
}

/** Puts the card at the top of `column`, naming the column in the card; a card in Done is done. */
export function putOnTop(board: Board, card: BoardCard, column: BoardColumn): void {
  takeCard(board, card.id);
  card.list = column.name;
  card.due_complete = column.name === DONE;
  column.cards.unshift(card);
}

/** The board's label of that name (accents and letter case aside), else a new one with the next colour. */
export function labelNamed(board: Board, name: string, newId: () => string): { label: BoardLabel; created: boolean } {
  const key = labelKey(name);
  const existing = board.labels.find((label) => labelKey(label.name) === key);
  if (existing) return { label: existing, created: false };
  const label = { id: newId(), name: name.trim(), color: LABEL_COLORS[board.labels.length % LABEL_COLORS.length]! };
  board.labels.push(label);
  return { label, created: true };
}
