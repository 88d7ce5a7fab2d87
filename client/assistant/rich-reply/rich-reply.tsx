import { memo, useMemo } from 'react';
import { A2uiWidget } from './a2ui-widget';
import { CardList } from './card-list';
import { blockHeightEstimate, LONG_REPLY_CHARS } from './long-reply';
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

/** One block; drawn again only when it changed. */
const ReplyBlockView = memo(
  function ReplyBlockView({ block }: { block: ReplyBlock }) {
    switch (block.type) {
      case 'text':
        return <TextLines lines={block.lines} />;
      case 'cards':
        return <CardList title={block.title} items={block.items} />;
      case 'a2ui':
        return <A2uiWidget kind={block.kind} json={block.json} />;
    }
  },
  (before, after) => sameBlock(before.block, after.block),
);

/**
 * Draws a reply written by the assistant (or a card description): task lists,
 * progress bars, stats, event logs, quizzes and flashcards, and text with light
 * formatting. The text is only ever shown as text.
 */
export function RichReply({ content }: { content: string }) {
  const blocks = useMemo(() => parseReply(content), [content]);
  return (
    <div className={content.length > LONG_REPLY_CHARS ? 'qv-reply qv-reply-long' : 'qv-reply'}>
      {blocks.map((block, index) => (
        <div
          key={blockKey(block, index)}
          className={`qv-reply-block qv-reply-block-${block.type}`}
          style={{ containIntrinsicSize: `auto ${blockHeightEstimate(block)}px` }}
        >
          <ReplyBlockView block={block} />
        </div>
      ))}
    </div>
  );
}
