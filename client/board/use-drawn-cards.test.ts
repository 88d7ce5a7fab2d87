import { describe, expect, it } from 'vitest';
import type { BoardColumn } from './board-types';
import { FIRST_CARDS_PER_COLUMN, nextLimit, STEP_CARDS } from './use-drawn-cards';

const board = (...lengths: number[]): BoardColumn[] =>
  lengths.map(
    (length, index) =>
      ({
        id: `c${index}`,
        name: `C${index}`,
        cards: Array.from({ length }, (_, card) => ({ id: `${index}-${card}` })),
      }) as unknown as BoardColumn,
  );

describe('drawing a long board in steps', () => {
  it.each([
    [
      'the step is shared by the columns still growing',
      board(1000, 1000, 5),
      FIRST_CARDS_PER_COLUMN,
      20 + STEP_CARDS / 2,
    ],
    ['one long column takes the whole step', board(2000, 5, 5), FIRST_CARDS_PER_COLUMN, 20 + STEP_CARDS],
    ['a limit past the longest column is the whole board', board(30, 10), 30, Infinity],
  ])('%s', (_case, columns, limit, expected) => {
    expect(nextLimit(columns, limit)).toBe(expected);
  });

  it('reaches the whole board, each step adding at most STEP_CARDS cards', () => {
    const columns = board(1700, 1700, 1600);
    const drawnAt = (limit: number) => columns.reduce((sum, column) => sum + Math.min(limit, column.cards.length), 0);
    let limit = FIRST_CARDS_PER_COLUMN;
    let steps = 0;
    while (limit !== Infinity && steps < 1000) {
      const next = nextLimit(columns, limit);
      if (next !== Infinity) expect(drawnAt(next) - drawnAt(limit)).toBeLessThanOrEqual(STEP_CARDS + columns.length);
      limit = next;
      steps++;
    }
    expect(limit).toBe(Infinity);
  });
});
