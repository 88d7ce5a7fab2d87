// A long list of notes is drawn in steps, as the board draws a long board:
// the first screen of every column at once, then a couple of hundred cards
// more after each paint, as a transition, until all of them are drawn. No
// single task draws a thousand cards, and every card ends up in the page (the
// webview's find and the tests reach it); `content-visibility: auto` on the
// cards keeps the drawn ones off screen cheap to lay out and paint.
import { startTransition, useEffect, useState } from 'react';
import { afterNextPaint, nextStepLimit } from '../../core/base';

/** Lists with up to this many notes are drawn whole at once. */
export const WHOLE_LIST_NOTES = 200;

/** Cards of each column drawn at once on a long list: more than a screen's worth, even of short cards. */
export const FIRST_NOTES_PER_COLUMN = 14;

/** Cards added per step across the columns: a share one task draws well within 50 ms. */
export const STEP_NOTES = 200;

const noteCount = (columns: readonly (readonly unknown[])[]) => columns.reduce((sum, column) => sum + column.length, 0);

/** The cards of each column to draw after `limit`; Infinity once every column is drawn whole. */
export function nextNoteLimit(columns: readonly (readonly unknown[])[], limit: number): number {
  return nextStepLimit(
    columns.map((column) => column.length),
    limit,
    STEP_NOTES,
  );
}

const firstLimit = (columns: readonly (readonly unknown[])[]) =>
  noteCount(columns) > WHOLE_LIST_NOTES ? FIRST_NOTES_PER_COLUMN : Infinity;

/**
 * How many cards of each column to draw now. A new search or filter (`listKey`)
 * that answers a long list starts at its first screen and grows after each
 * paint; a reload of the same list keeps what is drawn, so a pin or a live
 * refresh never takes cards back from under the reader.
 */
export function useDrawnNotes(columns: readonly (readonly unknown[])[], listKey: string): number {
  const [drawn, setDrawn] = useState(() => ({ key: listKey, limit: firstLimit(columns) }));
  let { limit } = drawn;
  if (drawn.key !== listKey) {
    limit = firstLimit(columns);
    setDrawn({ key: listKey, limit });
  }

  useEffect(() => {
    if (limit === Infinity) return undefined;
    return afterNextPaint(() =>
      startTransition(() =>
        setDrawn((current) =>
          current.key === listKey ? { key: listKey, limit: nextNoteLimit(columns, current.limit) } : current,
        ),
      ),
    );
  }, [columns, listKey, limit]);

  return limit;
}
