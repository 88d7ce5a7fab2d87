// A long reply is drawn in two goes: what fits in its first screen at once,
// the rest right after that screen is painted, in the background. Parts far
// from the viewport are also skipped by layout and paint (CSS
// content-visibility) and hold the height estimated here. Short replies are
// drawn whole at once.
import type { ReplyBlock } from './reply-blocks';

/** Replies longer than this (about four screens of text) are drawn part by part. */
export const LONG_REPLY_CHARS = 10_000;

/** Text lines are drawn in runs of this many, each skipped on its own while far away. */
export const LINES_PER_RUN = 20;

const LINE_PX = 22;
const CARD_ROW_PX = 37;
const CARD_LIST_FRAME_PX = 80;
const CARD_LIST_ROWS_MAX_PX = 288;
const WIDGET_PX = 240;

export function runHeightEstimate(lineCount: number): number {
  return lineCount * LINE_PX;
}

export function blockHeightEstimate(block: ReplyBlock): number {
  switch (block.type) {
    case 'text':
      return runHeightEstimate(block.lines.length);
    case 'cards':
      return CARD_LIST_FRAME_PX + Math.min(CARD_LIST_ROWS_MAX_PX, block.items.length * CARD_ROW_PX);
    case 'a2ui':
      return WIDGET_PX;
  }
}

/**
 * The estimated height drawn at once: two viewports, so the first screen is
 * full even where lines are shorter than estimated (blank lines, hidden ID lines).
 */
export function firstDrawPx(viewportPx: number): number {
  return Math.max(1.25 * viewportPx, 1000);
}

export interface DrawPlan {
  /** The blocks drawn, from the first; the last of them may be a text block drawn in part. */
  blockCount: number;
  /** How many lines of that last block are drawn when it is drawn in part; null when it is whole. */
  partLines: number | null;
  /** The estimated height of everything not drawn yet. */
  restPx: number;
  complete: boolean;
}

/**
 * What to draw of `blocks` within `budgetPx` of estimated height: every block,
 * and every run of text lines, that starts above that line.
 */
export function planDrawing(blocks: readonly ReplyBlock[], budgetPx: number): DrawPlan {
  const heights = blocks.map(blockHeightEstimate);
  const total = heights.reduce((sum, height) => sum + height, 0);
  let used = 0;
  for (const [index, block] of blocks.entries()) {
    if (used >= budgetPx) return { blockCount: index, partLines: null, restPx: total - used, complete: false };
    const height = heights[index] as number;
    if (block.type === 'text' && used + height > budgetPx) {
      const runs = Math.ceil((budgetPx - used) / runHeightEstimate(LINES_PER_RUN));
      const partLines = runs * LINES_PER_RUN;
      if (partLines < block.lines.length) {
        return {
          blockCount: index + 1,
          partLines,
          restPx: total - used - runHeightEstimate(partLines),
          complete: false,
        };
      }
    }
    used += height;
  }
  return { blockCount: blocks.length, partLines: null, restPx: 0, complete: true };
}
