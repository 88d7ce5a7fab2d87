// The memories tab's list: read through the account cache under "memories"
// (a service that cannot answer shows the last good list marked stale), with
// the search results that replace it until cleared, and row deletion.
import { useCallback, useEffect, useRef, useState } from 'react';
import { listOf, statusOf } from '../../core/api';
import { errorMessage } from '../../core/base';
import { accountCache, useLatestWins, type AccountCache } from '../../core/services';
import { memoriesApi, type MemoriesApi, type MemoryRecord } from './memories-api';
import { idText } from './memory-figures';

export const MEMORIES_CACHE_KEY = 'memories';

export interface MemoryListState {
  records: MemoryRecord[];
  /** Search results while a search is shown; null otherwise. */
  results: MemoryRecord[] | null;
  loading: boolean;
  searching: boolean;
  error: string | null;
  staleAt: number | null;
  reload(): Promise<void>;
  search(query: string): Promise<void>;
  clearSearch(): void;
  remove(record: MemoryRecord): Promise<void>;
}

export function useMemoryList({
  api = memoriesApi,
  cache = accountCache,
}: { api?: MemoriesApi; cache?: AccountCache } = {}): MemoryListState {
  const [records, setRecords] = useState<MemoryRecord[]>([]);
  const [results, setResults] = useState<MemoryRecord[] | null>(null);
  const [loading, setLoading] = useState(true);
  const [searching, setSearching] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [staleAt, setStaleAt] = useState<number | null>(null);
  const deps = useRef({ api, cache });
  deps.current = { api, cache };
  const loads = useLatestWins();
  const searches = useLatestWins();
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  const reload = useCallback(async () => {
    const load = loads.start();
    const { api: service, cache: store } = deps.current;
    try {
      const loaded = await store.load<unknown>(MEMORIES_CACHE_KEY, () => service.listMemories());
      if (!alive.current || !loads.claim(load)) return;
      setRecords(listOf<MemoryRecord>(loaded.data));
      setStaleAt(loaded.stale ? loaded.at : null);
      setError(null);
    } catch (thrown) {
      if (!alive.current || statusOf(thrown) === 499 || !loads.claim(load)) return;
      setError(errorMessage(thrown));
    } finally {
      if (alive.current && loads.isLatest(load)) setLoading(false);
    }
  }, [loads]);

  useEffect(() => {
    void reload();
  }, [reload]);

  const clearSearch = useCallback(() => {
    searches.note();
    setResults(null);
    setSearching(false);
  }, [searches]);

  const search = useCallback(
    async (query: string) => {
      const trimmed = query.trim();
      if (trimmed === '') {
        clearSearch();
        return;
      }
      const load = searches.start();
      setSearching(true);
      setError(null);
      try {
        const found = await deps.current.api.searchMemories(trimmed);
        if (alive.current && searches.claim(load)) setResults(found);
      } catch (thrown) {
        if (alive.current && searches.claim(load)) setError(errorMessage(thrown));
      } finally {
        if (alive.current && searches.isLatest(load)) setSearching(false);
      }
    },
    [clearSearch, searches],
  );

  const remove = useCallback(async (record: MemoryRecord) => {
    const id = idText(record.id);
    if (id === null) return;
    try {
      await deps.current.api.deleteMemory(id);
    } catch (thrown) {
      if (alive.current) setError(errorMessage(thrown));
      return;
    }
    if (!alive.current) return;
    const keep = (list: MemoryRecord[]) => list.filter((item) => idText(item.id) !== id);
    setRecords(keep);
    setResults((list) => (list ? keep(list) : list));
  }, []);

  return { records, results, loading, searching, error, staleAt, reload, search, clearSearch, remove };
}
