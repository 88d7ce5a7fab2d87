import { memo, useMemo } from 'react';
import { inlineMarkdown } from './inline-markdown';
import { type LessonBlock, lessonBlocks } from './lesson-blocks';
import { MathText } from './math-text';

interface LessonMarkdownProps {
  text: string | null | undefined;
}

function LineText({ text }: { text: string }) {
  return <MathText text={text} inline={inlineMarkdown} />;
}

const Block = memo(function Block({ block }: { block: LessonBlock }) {
  switch (block.kind) {
    case 'gap':
      return <div className="qv-lesson-gap" aria-hidden="true" />;
    case 'heading':
      return (
        <div className="qv-lesson-heading" role="heading" aria-level={4}>
          <LineText text={block.text} />
        </div>
      );
    case 'bullet':
      return (
        <div className="qv-lesson-item">
          <span className="qv-lesson-bullet" aria-hidden="true">
            •
          </span>
          <div className="qv-lesson-item-text">
            <LineText text={block.text} />
          </div>
        </div>
      );
    case 'numbered':
      return (
        <div className="qv-lesson-item">
          <span className="qv-lesson-number">{block.number}.</span>
          <div className="qv-lesson-item-text">
            <LineText text={block.text} />
          </div>
        </div>
      );
    case 'paragraph':
      return (
        <div className="qv-lesson-paragraph">
          <LineText text={block.text} />
        </div>
      );
  }
});

/** A lesson body: each line a gap, a sub-heading, a list item or a paragraph, with math and inline marks. */
export function LessonMarkdown({ text }: LessonMarkdownProps) {
  const blocks = useMemo(() => lessonBlocks(text), [text]);
  return (
    <div className="qv-lesson-text">
      {blocks.map((block, index) => (
        <Block key={index} block={block} />
      ))}
    </div>
  );
}
