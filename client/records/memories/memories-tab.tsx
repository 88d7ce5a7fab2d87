// The "Memórias" tab: search, type chips and the rows with their delete question.
import { Trash2, X } from 'lucide-react';
import { memo, useMemo, useState, type FormEvent } from 'react';
import { EmptyPanel, LoadingPanel, StaleBanner } from '../../core/services';
import { Button, Chip, IconButton } from '../../core/ui';
import type { MemoryRecord } from './memories-api';
import { idText, memoryType, relativeTime, textOf, typeCaption, typeChips } from './memory-figures';
import type { MemoryListState } from './use-memory-list';

export function MemoriesTab({ list, now = Date.now }: { list: MemoryListState; now?: () => number }) {
  const { records, results, loading, searching, error, staleAt } = list;
  const [query, setQuery] = useState('');
  const [type, setType] = useState<string | null>(null);
  const chips = useMemo(() => typeChips(records), [records]);
  const source = results ?? records;
  const shown = useMemo(
    () => (type === null ? source : source.filter((record) => memoryType(record) === type)),
    [source, type],
  );
  const at = now();

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void list.search(query);
  };

  return (
    <div className="qv-mem-records">
      <form className="qv-mem-search" role="search" onSubmit={submit}>
        <label className="qv-mem-search__field">
          <span className="qv-mem-muted">busca semântica</span>
          <input
            className="n-input"
            type="search"
            value={query}
            placeholder="Buscar memórias por significado…"
            aria-label="Buscar memórias por significado…"
            onChange={(event) => setQuery(event.target.value)}
          />
        </label>
        <Button type="submit" variant="primary" busy={searching}>
          Buscar
        </Button>
        {results !== null ? (
          <Button
            variant="ghost"
            onClick={() => {
              setQuery('');
              list.clearSearch();
            }}
          >
            Limpar busca
          </Button>
        ) : null}
      </form>
      {staleAt !== null ? <StaleBanner at={staleAt} onRetry={() => void list.reload()} /> : null}
      {error ? (
        <p className="qv-mem-alert qv-mem-alert--small" role="alert">
          {error}
        </p>
      ) : null}
      {chips.length > 0 ? (
        <div className="qv-mem-chips" role="group" aria-label="Tipos de memória">
          <Chip pressed={type === null} onClick={() => setType(null)}>{`todos (${records.length})`}</Chip>
          {chips.map((chip) => (
            <Chip key={chip.type} pressed={type === chip.type} onClick={() => setType(chip.type)}>
              {`${chip.caption} (${chip.count})`}
            </Chip>
          ))}
        </div>
      ) : null}
      {loading ? (
        <LoadingPanel message="Quorvel vasculha a memória da sua conta…" />
      ) : shown.length === 0 ? (
        results !== null ? (
          <EmptyPanel icon="🧠" heading="Nenhum resultado encontrado." hint="Tente outros termos de busca." />
        ) : (
          <EmptyPanel
            icon="🧠"
            heading="Nenhuma memória ainda."
            hint="As memórias nascem sozinhas, gated pela policy. Quorvel registra o que importa."
          />
        )
      ) : (
        <ul className="qv-mem-rows">
          {shown.map((record, index) => (
            <MemoryRow key={idText(record.id) ?? `#${index}`} record={record} now={at} onDelete={list.remove} />
          ))}
        </ul>
      )}
    </div>
  );
}

const MemoryRow = memo(function MemoryRow({
  record,
  now,
  onDelete,
}: {
  record: MemoryRecord;
  now: number;
  onDelete(record: MemoryRecord): Promise<void>;
}) {
  const [asking, setAsking] = useState(false);
  const score = typeof record.score === 'number' && Number.isFinite(record.score) ? record.score : null;
  return (
    <li className="qv-mem-row">
      <Chip tone="accent">{typeCaption(memoryType(record))}</Chip>
      <span className="qv-mem-row__text">{textOf(record.memory)}</span>
      {score !== null ? <span className="qv-mem-muted">{`score ${score.toFixed(2)}`}</span> : null}
      <span className="qv-mem-muted qv-mem-row__time">{relativeTime(record, now)}</span>
      {asking ? (
        <span className="qv-mem-row__ask">
          <span>Apagar?</span>
          <Button variant="danger" small onClick={() => void onDelete(record).finally(() => setAsking(false))}>
            Sim
          </Button>
          <IconButton label="Cancelar" onClick={() => setAsking(false)}>
            <X size={16} aria-hidden="true" />
          </IconButton>
        </span>
      ) : (
        <IconButton label="Apagar memória" onClick={() => setAsking(true)}>
          <Trash2 size={16} aria-hidden="true" />
        </IconButton>
      )}
    </li>
  );
});
