// The board's view choices: the label filter, the search text and the
// overdue-only flag live while the page is shown; the sort is kept in the app
// storage across restarts.
import { useCallback, useMemo, useState } from 'react';
import { appStorage, type AppStorage } from '../core/storage';
import { readSort, SORT_KEY, type BoardFilter, type SortId } from './board-view';

export interface BoardFilterState {
  filter: BoardFilter;
  setLabel(label: string | null): void;
  setSearch(search: string): void;
  setOverdueOnly(on: boolean): void;
  setSort(sort: SortId): void;
}

export function useBoardFilter(storage: AppStorage = appStorage): BoardFilterState {
  const [label, setLabel] = useState<string | null>(null);
  const [search, setSearch] = useState('');
  const [overdueOnly, setOverdueOnly] = useState(false);
  const [sort, setSortState] = useState<SortId>(() => readSort(storage.get(SORT_KEY)));
  const setSort = useCallback(
    (next: SortId) => {
      setSortState(next);
      storage.set(SORT_KEY, next);
    },
    [storage],
  );
  const filter = useMemo(() => ({ label, search, overdueOnly, sort }), [label, search, overdueOnly, sort]);
  return { filter, setLabel, setSearch, setOverdueOnly, setSort };
}
