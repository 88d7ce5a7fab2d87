import { Crosshair, Flag, RefreshCw } from 'lucide-react';
import { Button } from '../core/ui';
import type { BoardStats } from './board-types';

interface Props {
  energy: number | null;
  energyMax: number | null;
  stats: BoardStats | null;
  /** The service allows finishing the sprint now. */
  canFinalize: boolean;
  /** Cards in Done, whatever is shown. */
  doneCount: number;
  onFinalize: (() => void) | null;
  onHunt: (() => void) | null;
  syncing: boolean;
  onSync(): void;
}

/** "Energia 42/100 · esta semana 3 tarefas". */
export function energyLine(energy: number, max: number | null, stats: BoardStats | null): string {
  let line = `Energia ${energy}`;
  if (max !== null) line += `/${max}`;
  if (stats) line += ` · esta semana ${stats.cards_completed_week ?? 0} tarefas`;
  return line;
}

/** The board's controls: energy, finishing the sprint, a focus session and "Sincronizar". */
export function BoardToolbar({
  energy,
  energyMax,
  stats,
  canFinalize,
  doneCount,
  onFinalize,
  onHunt,
  syncing,
  onSync,
}: Props) {
  return (
    <div className="qv-board-toolbar">
      {energy !== null ? <span className="qv-board-energy">{energyLine(energy, energyMax, stats)}</span> : null}
      {canFinalize ? (
        <Button
          variant="outline"
          small
          disabled={doneCount === 0 || onFinalize === null}
          title={
            doneCount === 0
              ? 'Conclua uma tarefa para finalizar a sprint'
              : `Finalizar sprint com ${doneCount} tarefas concluídas`
          }
          onClick={() => onFinalize?.()}
        >
          <Flag size={14} aria-hidden="true" />
          Finalizar sprint
        </Button>
      ) : null}
      {onHunt ? (
        <Button variant="outline" small onClick={onHunt}>
          <Crosshair size={14} aria-hidden="true" />
          Caçar
        </Button>
      ) : null}
      <Button variant="outline" small disabled={syncing} onClick={onSync}>
        <RefreshCw size={14} aria-hidden="true" className={syncing ? 'qv-board-turning' : undefined} />
        Sincronizar
      </Button>
    </div>
  );
}
