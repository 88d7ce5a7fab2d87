// A long board is drawn in steps: the first screen of every column at once,
// then a few hundred cards more after each paint, as a transition, until all
// of them are drawn. No single task draws thousands of cards, and every card
// ends up in the page (so the webview's find, filters and tests reach it);
// `content-visibility: auto` on the cards keeps the drawn ones off screen
// cheap to lay out and paint.
import { startTransition, useEffect, useState } from 'react';
import { afterNextPaint, nextStepLimit } from '../core/base';
import type { BoardColumn } from './board-types';

/** Boards with up to this many visible cards are drawn whole at once. */
export const WHOLE_BOARD_CARDS = 300;

/** Cards of each column drawn at once on a long board: more than a screen's worth. */
export const FIRST_CARDS_PER_COLUMN = 20;

/** Cards added per step across the board: a share one task draws well within 50 ms. */
export const STEP_CARDS = 200;

/** How many cards of each column to draw now; Infinity once the board is drawn whole. */
export function nextLimit(columns: readonly BoardColumn[], limit: number): number {
  return nextStepLimit(
    columns.map((column) => column.cards.length),
    limit,
    STEP_CARDS,
  );
}

const cardCount = (columns: readonly BoardColumn[]) => columns.reduce((sum, column) => sum + column.cards.length, 0);

/**
 * Cards drawn per column. A board that is long when it first shows starts at
 * its first screen and grows after each paint; once whole it stays whole, so
 * a reload or a filter never takes drawn cards back.
 */
export function useDrawnCards(columns: readonly BoardColumn[]): number {
  const [limit, setLimit] = useState(Infinity);
  const [started, setStarted] = useState(false);
  if (!started && columns.length > 0) {
    setStarted(true);
    if (cardCount(columns) > WHOLE_BOARD_CARDS) setLimit(FIRST_CARDS_PER_COLUMN);
  }

  useEffect(() => {
    if (limit === Infinity) return undefined;
    return afterNextPaint(() => startTransition(() => setLimit((drawn) => nextLimit(columns, drawn))));
  }, [columns, limit]);

  return limit;
}
