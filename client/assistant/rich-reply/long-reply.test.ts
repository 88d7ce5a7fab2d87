// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { blockHeightEstimate, LINES_PER_RUN, planDrawing, runHeightEstimate } from './long-reply';
import type { ReplyBlock } from './reply-blocks';

const text = (lineCount: number): ReplyBlock => ({ type: 'text', lines: Array.from({ length: lineCount }, String) });
const cards = (itemCount: number): ReplyBlock => ({
  type: 'cards',
  title: null,
  count: null,
  items: Array.from({ length: itemCount }, () => ({
    difficulty: 1,
    title: 't',
    list: 'l',
    due: null,
    ago: null,
    overdue: null,
  })),
});
const quiz: ReplyBlock = { type: 'a2ui', kind: 'quiz', json: '{}' };

const run = runHeightEstimate(LINES_PER_RUN);

describe('planDrawing', () => {
  const blocks = [text(10), cards(3), quiz, text(5 * LINES_PER_RUN), cards(2)];
  const heights = blocks.map(blockHeightEstimate);
  const startOf = (index: number) => heights.slice(0, index).reduce((sum, height) => sum + height, 0);
  const total = startOf(blocks.length);

  it.each([
    ['everything when there is no limit', Infinity, { blockCount: 5, partLines: null, restPx: 0, complete: true }],
    [
      'every block that starts above the line, whole',
      startOf(1) + 1,
      { blockCount: 2, partLines: null, complete: false },
    ],
    ['nothing past a block that ends on the line', startOf(2), { blockCount: 2, partLines: null, complete: false }],
    [
      'the runs of a text block that start above the line',
      startOf(3) + run + 1,
      { blockCount: 4, partLines: 2 * LINES_PER_RUN, restPx: total - startOf(3) - 2 * run, complete: false },
    ],
    [
      'a text block whole when its last run starts above the line',
      startOf(3) + 4 * run + 1,
      { blockCount: 4, partLines: null, complete: false },
    ],
  ])('draws %s', (_case, budgetPx, expected) => {
    expect(planDrawing(blocks, budgetPx)).toMatchObject(expected);
  });

  it('holds the estimated height of what is left for later', () => {
    expect(planDrawing(blocks, startOf(2)).restPx).toBe(total - startOf(2));
  });

  it('has nothing left to draw for an empty reply', () => {
    expect(planDrawing([], 0)).toEqual({ blockCount: 0, partLines: null, restPx: 0, complete: true });
  });
});
