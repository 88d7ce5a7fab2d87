import { startTransition, useEffect, useMemo, useState } from 'react';
import { afterNextPaint } from '../../core/base';
import { firstDrawPx, LONG_REPLY_CHARS, nextDrawPx, planDrawing, type DrawPlan } from './long-reply';
import type { ReplyBlock } from './reply-blocks';

/**
 * What of a reply is drawn now. A reply that is long when it first shows
 * draws its first screen at once and the rest in steps of a few screens, each
 * once the one before has been painted and as a transition: no single task
 * draws the whole reply, and the page stays responsive between steps. Once all
 * of it is drawn it is, like a short reply, drawn whole: the new lines of a
 * reply streaming in appear with the chunk that brought them, and an edited
 * text (a card description being written) never takes back what was drawn.
 * Blocks that did not change are not drawn again either way.
 */
export function useDrawPlan(content: string, blocks: readonly ReplyBlock[]): DrawPlan {
  const [budgetPx, setBudgetPx] = useState(() =>
    content.length <= LONG_REPLY_CHARS ? Infinity : firstDrawPx(window.innerHeight),
  );
  const plan = useMemo(() => planDrawing(blocks, budgetPx), [blocks, budgetPx]);
  const { complete } = plan;

  useEffect(() => {
    if (budgetPx === Infinity) return undefined;
    // All of the reply so far is on the page: from now on it is drawn whole.
    if (complete) {
      setBudgetPx(Infinity);
      return undefined;
    }
    const step = nextDrawPx(window.innerHeight);
    return afterNextPaint(() => startTransition(() => setBudgetPx((drawn) => drawn + step)));
  }, [budgetPx, complete]);

  return plan;
}
