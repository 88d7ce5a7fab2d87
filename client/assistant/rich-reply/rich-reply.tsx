import { useMemo } from 'react';
import { A2uiWidget } from './a2ui-widget';
import { CardList } from './card-list';
import { parseReply, type ReplyBlock } from './reply-blocks';
import { TextLines } from './text-lines';
import './rich-reply.css';

/**
 * A block keeps its key while its place and kind stay, so a quiz answered
 * while the reply is still streaming in keeps its answers as the text grows.
 */
function blockKey(block: ReplyBlock, index: number): string {
  return block.type === 'a2ui' ? `${index}:a2ui:${block.kind}` : `${index}:${block.type}`;
}

/**
 * Draws a reply written by the assistant (or a card description): task lists,
 * progress bars, stats, event logs, quizzes and flashcards, and text with light
 * formatting. The text is only ever shown as text.
 */
export function RichReply({ content }: { content: string }) {
  const blocks = useMemo(() => parseReply(content), [content]);
  return (
    <div className="qv-reply">
      {blocks.map((block, index) => {
        const key = blockKey(block, index);
        switch (block.type) {
          case 'text':
            return <TextLines key={key} lines={block.lines} />;
          case 'cards':
            return <CardList key={key} title={block.title} items={block.items} />;
          case 'a2ui':
            return <A2uiWidget key={key} kind={block.kind} json={block.json} />;
        }
      })}
    </div>
  );
}
