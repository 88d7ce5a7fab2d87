// Notes in balanced columns: each card goes, in list order, to the column
// that is shortest so far by an estimate of its height, so the columns end
// near the same line and a card never changes column while the page scrolls.
import { useEffect, useState } from 'react';
import { excerpt, noteTags } from './note-fields';
import type { Note } from './notes-api';

/** One column, then two from a window 640 px wide, three from 1024 px, four from 1280 px. */
export function columnCountFor(width: number): number {
  if (width >= 1280) return 4;
  if (width >= 1024) return 3;
  if (width >= 640) return 2;
  return 1;
}

/** Characters that fit on a card's line, roughly, and the heights in px of a line and a card's frame. */
const LINE_CHARS = 42;
const LINE_PX = 19;
const FRAME_PX = 76;
const TAGS_PX = 20;

/** A card's height by its content's lines (line breaks kept) and whether it has tags. */
export function estimatedHeight(note: Note): number {
  const lines = excerpt(note.content)
    .split('\n')
    .reduce((sum, line) => sum + Math.max(1, Math.ceil(line.length / LINE_CHARS)), 0);
  return FRAME_PX + (note.content ? lines * LINE_PX : 0) + (noteTags(note).length > 0 ? TAGS_PX : 0);
}

/** The notes dealt over `count` columns, each to the shortest column so far. */
export function balancedColumns<T extends Note>(notes: readonly T[], count: number): T[][] {
  const columns: T[][] = Array.from({ length: Math.max(1, count) }, () => []);
  const heights = columns.map(() => 0);
  for (const note of notes) {
    let shortest = 0;
    for (let index = 1; index < heights.length; index += 1) {
      if ((heights[index] as number) < (heights[shortest] as number)) shortest = index;
    }
    columns[shortest]?.push(note);
    heights[shortest] = (heights[shortest] as number) + estimatedHeight(note);
  }
  return columns;
}

/** The column count for the window's width, kept current as it resizes. */
export function useColumnCount(): number {
  const [count, setCount] = useState(() => columnCountFor(window.innerWidth));
  useEffect(() => {
    const measure = () => setCount(columnCountFor(window.innerWidth));
    measure();
    window.addEventListener('resize', measure);
    return () => window.removeEventListener('resize', measure);
  }, []);
  return count;
}
