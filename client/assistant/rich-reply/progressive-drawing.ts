import { startTransition, useEffect, useMemo, useState } from 'react';
import { afterNextPaint } from './after-next-paint';
import { firstDrawPx, LONG_REPLY_CHARS, planDrawing, type DrawPlan } from './long-reply';
import type { ReplyBlock } from './reply-blocks';

interface Drawing {
  /** The text this drawing began with; a text that continues it (a reply streaming in) goes on with it. */
  from: string;
  /** Whether all of the reply is drawn, not only its first screen. */
  whole: boolean;
}

const startDrawing = (content: string): Drawing => ({ from: content, whole: content.length <= LONG_REPLY_CHARS });

/**
 * What of a reply is drawn now. A long reply shows its first screen at once
 * and the rest once that screen has been painted, as a transition: React
 * renders it in slices between which the page stays responsive. From then on
 * it is drawn whole, like a short reply, so the new lines of a reply
 * streaming in appear with the chunk that brought them. Another text starts over.
 */
export function useDrawPlan(content: string, blocks: readonly ReplyBlock[]): DrawPlan {
  const [drawing, setDrawing] = useState(() => startDrawing(content));
  let current = drawing;
  if (!content.startsWith(drawing.from)) {
    current = startDrawing(content);
    setDrawing(current);
  }
  const { whole } = current;
  const budgetPx = whole ? Infinity : firstDrawPx(window.innerHeight);
  const plan = useMemo(() => planDrawing(blocks, budgetPx), [blocks, budgetPx]);
  const { complete } = plan;

  useEffect(() => {
    if (whole) return undefined;
    const drawWhole = () => setDrawing((last) => ({ ...last, whole: true }));
    // A first screen that holds all of the reply so far changes nothing on the page.
    if (complete) {
      drawWhole();
      return undefined;
    }
    return afterNextPaint(() => startTransition(drawWhole));
  }, [whole, complete]);

  return plan;
}
