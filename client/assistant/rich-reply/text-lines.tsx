import { LINES_PER_RUN, runHeightEstimate } from './long-reply';
import { ReplyLine } from './reply-line';
import './text-lines.css';

interface TextLinesProps {
  lines: string[];
  /** The first lines drawn yet (a long reply draws the rest later); the others wait. */
  drawnLines: number;
}

/** A run of text lines, drawn one by one. */
export function TextLines({ lines, drawnLines }: TextLinesProps) {
  const runs: number[] = [];
  for (let start = 0; start < Math.min(drawnLines, lines.length); start += LINES_PER_RUN) runs.push(start);
  return (
    <div className="qv-reply-text">
      {runs.map((start) => {
        const run = lines.slice(start, start + LINES_PER_RUN);
        return (
          <div
            key={start}
            className="qv-reply-lines"
            style={{ containIntrinsicSize: `auto ${runHeightEstimate(run.length)}px` }}
          >
            {run.map((line, offset) => (
              <ReplyLine key={offset} line={line} last={start + offset === lines.length - 1} />
            ))}
          </div>
        );
      })}
    </div>
  );
}
