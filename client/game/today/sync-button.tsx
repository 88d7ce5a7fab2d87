import { RefreshCw } from 'lucide-react';
import { useState } from 'react';
import { shortTime } from '../../core/services';

interface Props {
  /** When the last secondary load finished. */
  syncedAt: number | null;
  onSync: () => Promise<void>;
}

export function SyncButton({ syncedAt, onSync }: Props) {
  const [running, setRunning] = useState(false);
  const time = syncedAt === null ? null : shortTime(syncedAt);
  const run = () => {
    setRunning(true);
    void onSync().finally(() => setRunning(false));
  };
  return (
    <button
      type="button"
      className="n-btn n-btn-outline qv-today-sync"
      title={time ? `Sincronizado às ${time}` : 'Sincronizar com o Trello'}
      onClick={run}
      disabled={running}
    >
      <RefreshCw size={14} aria-hidden="true" className={running ? 'qv-today-sync-turning' : undefined} />
      <span>Sync</span>
      {time ? <span className="qv-today-sync-time">{time}</span> : null}
    </button>
  );
}
