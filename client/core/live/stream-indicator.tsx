import { useStreamStatus } from './use-stream-status';
import { liveClient } from './live';
import type { LiveClient } from './live-client';
import type { StreamStatus } from './live-event';
import './stream-indicator.css';

type Tone = 'good' | 'warn' | 'bad';

const LOOK: Record<Exclude<StreamStatus, 'off'>, { label: string; tone: Tone }> = {
  connecting: { label: 'CONECTANDO', tone: 'warn' },
  live: { label: 'AO VIVO', tone: 'good' },
  reconnecting: { label: 'RECONECTANDO', tone: 'warn' },
  degraded: { label: 'CONEXÃO INSTÁVEL', tone: 'bad' },
};

/** The header's dot and label for the events stream; nothing while it is off. */
export function StreamIndicator({ client = liveClient }: { client?: LiveClient }) {
  const status = useStreamStatus(client);
  if (status === 'off') return null;
  const { label, tone } = LOOK[status];
  return (
    <span
      className={`qv-stream qv-stream-${tone}`}
      title={`Canal de eventos do Sistema: ${label.toLowerCase()}`}
      aria-live="polite"
      data-status={status}
    >
      <span className="qv-stream-dot" aria-hidden="true" />
      {label}
    </span>
  );
}
