import { startTransition, useEffect, useMemo, useState } from 'react';
import { afterNextPaint } from './after-next-paint';
import { firstDrawPx, LONG_REPLY_CHARS, planDrawing, type DrawPlan } from './long-reply';
import type { ReplyBlock } from './reply-blocks';

/**
 * What of a reply is drawn now. A reply that is long when it first shows
 * draws its first screen at once and the rest once that screen has been
 * painted, as a transition: React renders it in slices between which the page
 * stays responsive. From then on, like a short reply, it is drawn whole: the
 * new lines of a reply streaming in appear with the chunk that brought them,
 * and an edited text (a card description being written) never takes back what
 * was drawn. Blocks that did not change are not drawn again either way.
 */
export function useDrawPlan(content: string, blocks: readonly ReplyBlock[]): DrawPlan {
  const [whole, setWhole] = useState(() => content.length <= LONG_REPLY_CHARS);
  const budgetPx = whole ? Infinity : firstDrawPx(window.innerHeight);
  const plan = useMemo(() => planDrawing(blocks, budgetPx), [blocks, budgetPx]);
  const { complete } = plan;

  useEffect(() => {
    if (whole) return undefined;
    const drawWhole = () => setWhole(true);
    // A first screen that holds all of the reply so far changes nothing on the page.
    if (complete) {
      drawWhole();
      return undefined;
    }
    return afterNextPaint(() => startTransition(drawWhole));
  }, [whole, complete]);

  return plan;
}
