// A long reply is laid out and painted only near the viewport (CSS
// content-visibility), so it costs about what its visible part costs. Parts
// not drawn yet hold the height estimated here; short replies are drawn whole.
import type { ReplyBlock } from './reply-blocks';

/** Replies longer than this (about four screens of text) are drawn part by part. */
export const LONG_REPLY_CHARS = 10_000;

/** Text lines are drawn in runs of this many, each skipped on its own while far away. */
export const LINES_PER_RUN = 40;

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
