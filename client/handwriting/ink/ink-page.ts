// The strokes of one page: the finished ones in drawing order and the one being drawn.
// Undo and clear act on the finished strokes; a stroke being drawn joins them when it ends.
import { inkStrokeOutline, type InkStroke } from './handwriting-ink';

export interface InkPage {
  readonly strokes: readonly InkStroke[];
  readonly active: InkStroke | null;
}

export const EMPTY_INK_PAGE: InkPage = { strokes: [], active: null };

export function isInkPageEmpty(page: InkPage): boolean {
  return page.strokes.length === 0 && page.active === null;
}

export function beginStroke(page: InkPage, stroke: InkStroke): InkPage {
  return { ...page, active: stroke };
}

/** Caches the finished outline and moves the stroke onto the list; the finished stroke, or null with none active. */
export function finishStroke(page: InkPage): { page: InkPage; finished: InkStroke | null } {
  if (page.active === null) return { page, finished: null };
  const finished = { ...page.active, caminho: inkStrokeOutline(page.active, true) };
  return { page: { strokes: [...page.strokes, finished], active: null }, finished };
}

export function discardStroke(page: InkPage): InkPage {
  return page.active === null ? page : { ...page, active: null };
}

export function undoStroke(page: InkPage): InkPage {
  return page.strokes.length === 0 ? page : { ...page, strokes: page.strokes.slice(0, -1) };
}

export function clearStrokes(page: InkPage): InkPage {
  return page.strokes.length === 0 ? page : { ...page, strokes: [] };
}
