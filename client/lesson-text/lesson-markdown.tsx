import { memo, useMemo, useRef } from 'react';
import { inlineMarkdown } from './inline-markdown';
import { type LessonBlock, lessonBlocks } from './lesson-blocks';
import { MathText } from './math-text';
import { NearScreen, useCameNear } from './near-screen';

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

/** Bodies longer than this many lines are drawn in runs that the browser lays out only near the screen. */
const LONG_BODY_LINES = 60;
const RUN_LINES = 20;

/** A rough height in px for a run not yet laid out; once drawn, the browser keeps its real size. */
function estimatedHeight(run: readonly LessonBlock[]): number {
  let px = 0;
  for (const block of run) {
    if (block.kind === 'gap') px += 8;
    else px += 23 * Math.max(1, Math.ceil(block.text.length / 90)) + (block.text.includes('$$') ? 48 : 0);
  }
  return px;
}

const Run = memo(function Run({ blocks }: { blocks: readonly LessonBlock[] }) {
  const element = useRef<HTMLDivElement>(null);
  const near = useCameNear(element);
  return (
    <div ref={element} className="qv-lesson-run" style={{ containIntrinsicSize: `auto ${estimatedHeight(blocks)}px` }}>
      <NearScreen value={near}>
        {blocks.map((block, index) => (
          <Block key={index} block={block} />
        ))}
      </NearScreen>
    </div>
  );
});

/** A lesson body: each line a gap, a sub-heading, a list item or a paragraph, with math and inline marks. */
export function LessonMarkdown({ text }: LessonMarkdownProps) {
  const blocks = useMemo(() => lessonBlocks(text), [text]);
  if (blocks.length <= LONG_BODY_LINES) {
    return (
      <div className="qv-lesson-text">
        {blocks.map((block, index) => (
          <Block key={index} block={block} />
        ))}
      </div>
    );
  }
  const runs: LessonBlock[][] = [];
  for (let start = 0; start < blocks.length; start += RUN_LINES) runs.push(blocks.slice(start, start + RUN_LINES));
  return (
    <div className="qv-lesson-text">
      {runs.map((run, index) => (
        <Run key={index} blocks={run} />
      ))}
    </div>
  );
}
