import { eventTone, type Tone } from './tones';
import './event-row.css';

interface EventRowProps {
  time: string;
  type: string;
  detail: string | null;
}

const CHIP_TINTS: Partial<Record<Tone, string>> = {
  accent: 'n-chip-accent',
  ok: 'n-chip-ok',
  info: 'n-chip-info',
  warn: 'n-chip-warn',
  bad: 'n-chip-bad',
  gold: 'n-chip-gold',
  mp: 'qv-reply-chip-mp',
};

/** One entry of an event log: "[14:05] CARD.MOVED — Revisar → Done". */
export function EventRow({ time, type, detail }: EventRowProps) {
  const tint = CHIP_TINTS[eventTone(type)] ?? '';
  return (
    <div className="qv-reply-event">
      <span className="qv-reply-event-time">{time}</span>
      <span className={`n-chip qv-reply-event-type ${tint}`}>{type}</span>
      {detail ? (
        <span className="qv-reply-event-detail" title={detail}>
          {detail}
        </span>
      ) : null}
    </div>
  );
}
