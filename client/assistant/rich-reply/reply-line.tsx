import { memo } from 'react';
import { EventRow } from './event-row';
import { InlineText } from './inline-text';
import { PointsRow } from './points-row';
import { ProgressBar } from './progress-bar';
import { StatChips } from './stat-chips';
import { classifyLine } from './text-line';
import './reply-line.css';

interface ReplyLineProps {
  line: string;
  /** The last line of its block: a plain line then needs no break after it. */
  last: boolean;
}

/**
 * One text line, drawn as the form it has. Lines already drawn are skipped
 * when a streaming reply grows, as their props do not change.
 */
export const ReplyLine = memo(function ReplyLine({ line, last }: ReplyLineProps) {
  const drawn = classifyLine(line);
  switch (drawn.kind) {
    case 'empty':
      return <div className="qv-reply-blank" />;
    case 'hidden':
      return null;
    case 'rule':
      return <hr className="n-rule qv-reply-rule" />;
    case 'heading':
      return (
        <p className={drawn.level <= 2 ? 'qv-reply-heading' : 'qv-reply-heading qv-reply-heading-small'}>
          <InlineText pieces={drawn.pieces} />
        </p>
      );
    case 'kicker':
      return <p className="n-kicker qv-reply-kicker">{`${drawn.symbol} ${drawn.text}`}</p>;
    case 'progress':
      return <ProgressBar {...drawn} />;
    case 'stats':
      return <StatChips stats={drawn.stats} />;
    case 'event':
      return <EventRow time={drawn.time} type={drawn.type} detail={drawn.detail} />;
    case 'points':
      return <PointsRow points={drawn.points} reason={drawn.reason} />;
    case 'indented':
      return (
        <p className="qv-reply-indented">
          <InlineText pieces={drawn.pieces} />
        </p>
      );
    case 'plain':
      return (
        <>
          <InlineText pieces={drawn.pieces} />
          {last ? null : <br />}
        </>
      );
  }
});
