import { Search, X } from 'lucide-react';
import { useMemo, useRef, type ReactNode } from 'react';
import { Button } from '../core/ui';
import type { BoardColumn } from './board-types';
import { cardTotal, labelCounts, overdueCount, SORTS, type BoardFilter } from './board-view';
import type { BoardFilterState } from './use-board-filter';

interface Props extends Omit<BoardFilterState, 'filter'> {
  /** The unfiltered columns: the chips and the overdue count are over the whole board. */
  columns: readonly BoardColumn[];
  filter: BoardFilter;
  now: number;
  bulk: boolean;
  onBulk(on: boolean): void;
  /** The right-hand controls of the first row (energy, sprint, focus, sync). */
  tools: ReactNode;
}

/** The board's header: label chips and tools, then search, overdue, sort and bulk mode. */
export function BoardHeader({
  columns,
  filter,
  now,
  bulk,
  onBulk,
  tools,
  setLabel,
  setSearch,
  setOverdueOnly,
  setSort,
}: Props) {
  const searchRef = useRef<HTMLInputElement>(null);
  const chips = useMemo(() => {
    const counts = labelCounts(columns);
    // A chosen label no card carries any more stays in view, so the filter can be seen and undone.
    if (filter.label !== null && !counts.some((chip) => chip.name === filter.label)) {
      counts.push({ name: filter.label, count: 0 });
    }
    return counts;
  }, [columns, filter.label]);
  const overdue = useMemo(() => overdueCount(columns, now), [columns, now]);

  return (
    <div className="qv-board-head">
      <div className="qv-board-row">
        <div className="qv-board-chips" role="group" aria-label="Filtrar por etiqueta">
          <button type="button" className="qv-pill" aria-pressed={filter.label === null} onClick={() => setLabel(null)}>
            Todos <span className="qv-pill-count">{cardTotal(columns)}</span>
          </button>
          {chips.map((chip) => (
            <button
              key={chip.name}
              type="button"
              className="qv-pill"
              aria-pressed={filter.label === chip.name}
              onClick={() => setLabel(filter.label === chip.name ? null : chip.name)}
            >
              {chip.name} <span className="qv-pill-count">{chip.count}</span>
            </button>
          ))}
        </div>
        {tools}
      </div>
      <div className="qv-board-row">
        <div className="qv-board-search">
          <Search size={14} aria-hidden="true" className="qv-board-search-icon" />
          {/* A text field in the search role: type "search" would add the engine's own clear button to ours. */}
          <input
            ref={searchRef}
            type="text"
            role="searchbox"
            enterKeyHint="search"
            className="n-input"
            placeholder="Buscar tarefa…"
            aria-label="Buscar tarefa"
            value={filter.search}
            onChange={(event) => setSearch(event.target.value)}
            onKeyDown={(event) => {
              if (event.key !== 'Escape' || filter.search === '') return;
              event.preventDefault();
              setSearch('');
            }}
          />
          {filter.search !== '' ? (
            <button
              type="button"
              className="qv-board-search-clear"
              aria-label="Limpar busca"
              title="Limpar busca"
              onClick={() => {
                setSearch('');
                searchRef.current?.focus();
              }}
            >
              <X size={14} aria-hidden="true" />
            </button>
          ) : null}
        </div>
        {overdue > 0 ? (
          <button
            type="button"
            className="qv-pill qv-pill-overdue"
            aria-pressed={filter.overdueOnly}
            title="Mostrar só as tarefas vencidas"
            onClick={() => setOverdueOnly(!filter.overdueOnly)}
          >
            {`${overdue} ${overdue > 1 ? 'vencidos' : 'vencido'}`}
          </button>
        ) : null}
        <div className="qv-board-sorts" role="group" aria-label="Ordenar">
          {SORTS.map((sort) => (
            <button
              key={sort.id}
              type="button"
              className="qv-pill"
              aria-pressed={filter.sort === sort.id}
              onClick={() => setSort(sort.id)}
            >
              {sort.label}
            </button>
          ))}
        </div>
        <Button variant="outline" small className="qv-board-bulk" onClick={() => onBulk(!bulk)}>
          {bulk ? 'Sair da seleção' : 'Ações em massa'}
        </Button>
      </div>
    </div>
  );
}
