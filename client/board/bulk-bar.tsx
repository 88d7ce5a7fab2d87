import { useRef } from 'react';
import { useFloatingBar } from '../core/services';
import { Button, DateField } from '../core/ui';
import type { BoardLabel, BulkAction } from './board-types';

/** The columns a bulk move offers. */
export const BULK_TARGETS = ['To Do', 'Doing', 'Done'] as const;

interface Props {
  count: number;
  labels: readonly BoardLabel[];
  date: string;
  running: boolean;
  onDate(date: string): void;
  onRun(action: BulkAction): void;
  onClear(): void;
}

/** A select that runs its action when an entry is chosen and then shows its first entry again. */
function LabelSelect({
  first,
  label,
  names,
  disabled,
  onChoose,
}: {
  first: string;
  label: string;
  names: readonly string[];
  disabled: boolean;
  onChoose(name: string): void;
}) {
  return (
    <select
      className="n-input qv-bulk-select"
      aria-label={label}
      value=""
      disabled={disabled}
      onChange={(event) => {
        if (event.target.value !== '') onChoose(event.target.value);
      }}
    >
      <option value="">{first}</option>
      {names.map((name) => (
        <option key={name} value={name}>
          {name}
        </option>
      ))}
    </select>
  );
}

/** The floating bar of bulk mode, shown while cards are selected. */
export function BulkBar({ count, labels, date, running, onDate, onRun, onClear }: Props) {
  const names = [...new Set(labels.map((label) => label.name))];
  // Toasts sit above the bar while it shows.
  const bar = useRef<HTMLDivElement>(null);
  useFloatingBar(bar);
  return (
    <div className="qv-bulk-bar" role="toolbar" aria-label="Ações em massa" ref={bar}>
      <span className="qv-bulk-count">{`${count} ${count > 1 ? 'tarefas' : 'tarefa'}`}</span>
      <span className="qv-bulk-group">
        <span className="qv-bulk-caption">Mover:</span>
        {BULK_TARGETS.map((target) => (
          <Button key={target} variant="ghost" small disabled={running} onClick={() => onRun({ move_to: target })}>
            {target}
          </Button>
        ))}
      </span>
      <LabelSelect
        first="+ Label…"
        label="Adicionar etiqueta aos selecionados"
        names={names}
        disabled={running}
        onChoose={(name) => onRun({ add_label: name })}
      />
      <LabelSelect
        first="− Label…"
        label="Remover etiqueta dos selecionados"
        names={names}
        disabled={running}
        onChoose={(name) => onRun({ remove_label: name })}
      />
      <span className="qv-bulk-group">
        <DateField
          className="qv-bulk-date"
          label="Prazo dos selecionados"
          value={date}
          disabled={running}
          above
          onChange={onDate}
        />
        <Button variant="ghost" small disabled={running || date === ''} onClick={() => onRun({ due: date })}>
          Prazo
        </Button>
      </span>
      <Button
        variant="ghost"
        small
        title="Remover prazo dos selecionados"
        disabled={running}
        onClick={() => onRun({ clear_due: true })}
      >
        sem prazo
      </Button>
      <Button variant="danger" small disabled={running} onClick={() => onRun({ archive: true })}>
        Arquivar
      </Button>
      {running ? <span className="n-spinner qv-board-spinner" aria-hidden="true" /> : null}
      <Button variant="ghost" small disabled={running} onClick={onClear}>
        limpar
      </Button>
    </div>
  );
}
