import { ReplyLine } from './reply-line';
import './text-lines.css';

/** A run of text lines, drawn one by one. */
export function TextLines({ lines }: { lines: string[] }) {
  return (
    <div className="qv-reply-text">
      {lines.map((line, index) => (
        <ReplyLine key={index} line={line} last={index === lines.length - 1} />
      ))}
    </div>
  );
}
