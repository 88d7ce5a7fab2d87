import { memo, useMemo } from 'react';
import { A2uiWidget } from './a2ui-widget';
import { CardList } from './card-list';
import { blockHeightEstimate, LONG_REPLY_CHARS } from './long-reply';
import { useDrawPlan } from './progressive-drawing';
import { parseReply, sameBlock, type ReplyBlock } from './reply-blocks';
import { TextLines } from './text-lines';
import './rich-reply.css';

/**
 * A block keeps its key while its place and kind stay, so a quiz answered
 * while the reply is still streaming in keeps its answers as the text grows.
 */
function blockKey(block: ReplyBlock, index: number): string {
  return block.type === 'a2ui' ? `${index}:a2ui:${block.kind}` : `${index}:${block.type}`;
}

interface ReplyBlockViewProps {
  block: ReplyBlock;
  /** How many of a text block's lines are drawn yet; null when all are. */
  drawnLines: number | null;
}

function blockContent(block: ReplyBlock, drawnLines: number | null) {
  switch (block.type) {
    case 'text':
      return <TextLines lines={block.lines} drawnLines={drawnLines ?? block.lines.length} />;
    case 'cards':
      return <CardList title={block.title} items={block.items} />;
    case 'a2ui':
      return <A2uiWidget kind={block.kind} json={block.json} />;
  }
}

/** One block; drawn again only when it changed. */
const ReplyBlockView = memo(
  function ReplyBlockView({ block, drawnLines }: ReplyBlockViewProps) {
    return (
      <div
        className={`qv-reply-block qv-reply-block-${block.type}`}
        style={{ containIntrinsicSize: `auto ${blockHeightEstimate(block)}px` }}
      >
        {blockContent(block, drawnLines)}
      </div>
    );
  },
  (before, after) => before.drawnLines === after.drawnLines && sameBlock(before.block, after.block),
);

/**
 * Draws a reply written by the assistant (or a card description): task lists,
 * progress bars, stats, event logs, quizzes and flashcards, and text with light
 * formatting. The text is only ever shown as text.
 */
export function RichReply({ content }: { content: string }) {
  const blocks = useMemo(() => parseReply(content), [content]);
  const plan = useDrawPlan(content, blocks);
  const drawn = blocks.slice(0, plan.blockCount);
  return (
    <div
      className={content.length > LONG_REPLY_CHARS ? 'qv-reply qv-reply-long' : 'qv-reply'}
      aria-busy={plan.complete ? undefined : true}
    >
      {drawn.map((block, index) => (
        <ReplyBlockView
          key={blockKey(block, index)}
          block={block}
          drawnLines={index === drawn.length - 1 ? plan.partLines : null}
        />
      ))}
      {/* Holds the place of what is drawn next, so the scroll range does not jump as the reply grows. */}
      {plan.complete ? null : <div className="qv-reply-rest" style={{ height: `${plan.restPx}px` }} />}
    </div>
  );
}
