// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { InkStroke } from './handwriting-ink';
import {
  beginStroke,
  clearStrokes,
  discardStroke,
  EMPTY_INK_PAGE,
  finishStroke,
  isInkPageEmpty,
  undoStroke,
  type InkPage,
} from './ink-page';

const stroke = (cor: string): InkStroke => ({
  cor,
  espessura: 4,
  borracha: false,
  tipoPonteiro: 'mouse',
  pontos: [
    [0, 0, 0.5],
    [30, 10, 0.5],
  ],
  caminho: null,
});

type Operation = (page: InkPage) => InkPage;
const begin =
  (cor: string): Operation =>
  (page) =>
    beginStroke(page, stroke(cor));
const finish: Operation = (page) => finishStroke(page).page;

/** The finished strokes' colours, the active stroke's colour, and whether the page counts as empty. */
function describePage(page: InkPage) {
  return { strokes: page.strokes.map((s) => s.cor), active: page.active?.cor ?? null, empty: isInkPageEmpty(page) };
}

describe('ink page', () => {
  it.each<[string, Operation[], ReturnType<typeof describePage>]>([
    ['a fresh page', [], { strokes: [], active: null, empty: true }],
    ['a stroke being drawn', [begin('a')], { strokes: [], active: 'a', empty: false }],
    [
      'finished strokes in order',
      [begin('a'), finish, begin('b'), finish],
      { strokes: ['a', 'b'], active: null, empty: false },
    ],
    [
      'undo removes the last',
      [begin('a'), finish, begin('b'), finish, undoStroke],
      { strokes: ['a'], active: null, empty: false },
    ],
    ['undo on an empty page', [undoStroke, clearStrokes], { strokes: [], active: null, empty: true }],
    [
      'clear removes all',
      [begin('a'), finish, begin('b'), finish, clearStrokes],
      { strokes: [], active: null, empty: true },
    ],
    [
      'undo during a stroke keeps it',
      [begin('a'), finish, begin('b'), undoStroke],
      { strokes: [], active: 'b', empty: false },
    ],
    [
      'clear during a stroke keeps it',
      [begin('a'), finish, begin('b'), clearStrokes, finish],
      { strokes: ['b'], active: null, empty: false },
    ],
    ['a discarded stroke leaves nothing', [begin('a'), discardStroke], { strokes: [], active: null, empty: true }],
    ['finishing with nothing active', [finish, discardStroke], { strokes: [], active: null, empty: true }],
  ])('%s', (_, operations, expected) => {
    expect(describePage(operations.reduce((page, operation) => operation(page), EMPTY_INK_PAGE))).toEqual(expected);
  });

  it('caches the outline when a stroke ends, and only then', () => {
    const drawing = beginStroke(EMPTY_INK_PAGE, stroke('a'));
    expect(drawing.active?.caminho).toBeNull();
    const { page, finished } = finishStroke(drawing);
    expect(finished?.caminho?.length).toBeGreaterThan(10);
    expect(page.strokes[0]).toBe(finished);
  });
});
