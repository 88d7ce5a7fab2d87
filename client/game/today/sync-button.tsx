import { RefreshCw } from 'lucide-react';
import { useState } from 'react';
import { shortTime } from '../../core/services';
import { Button } from '../../core/ui';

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
    <Button
      variant="outline"
      title={time ? `Sincronizado às ${time}` : 'Sincronizar com o Trello'}
      onClick={run}
      disabled={running}
    >
      <RefreshCw size={14} aria-hidden="true" className={running ? 'qv-today-sync-turning' : undefined} />
      <span>Sync</span>
      {time ? <span className="qv-today-sync-time">{time}</span> : null}
    </Button>
  );
}
