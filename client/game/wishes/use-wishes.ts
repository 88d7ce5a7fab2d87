// The wish list of the Objetivos page: read through the account cache, so a
// service that cannot answer shows the last good list marked stale. Loads
// overlap (live refresh, a reload after planning or a status change); the
// answer of the most recently started load wins.
import { useCallback, useEffect, useRef, useState } from 'react';
import { listOf, statusOf } from '../../core/api';
import { liveClient, type LiveClient } from '../../core/live';
import { accountCache, useLiveRefresh, type AccountCache } from '../../core/services';
import { failureText } from './wish-figures';
import { wishesApi, type Wish, type WishesApi } from './wishes-api';

export const WISHES_CACHE_KEY = 'wishes';
/** Live event types that change the list; "SYNC" reloads every page anyway. */
export const WISH_EVENT_TYPES = ['WISH', 'QUEST'] as const;
export const LOAD_FAILED = 'Falha ao carregar desejos';

/** An answer dropped because the session changed while it ran. */
const SESSION_REPLACED = 499;

export interface WishesState {
  wishes: Wish[];
  loading: boolean;
  error: string | null;
  /** When the list shown was fetched, if it comes from the cache. */
  staleAt: number | null;
  reload(): Promise<void>;
}

export interface WishesOptions {
  api?: WishesApi;
  cache?: AccountCache;
  live?: LiveClient;
}

export function useWishes({
  api = wishesApi,
  cache = accountCache,
  live = liveClient,
}: WishesOptions = {}): WishesState {
  const [wishes, setWishes] = useState<Wish[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [staleAt, setStaleAt] = useState<number | null>(null);

  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  const deps = useRef({ api, cache });
  deps.current = { api, cache };
  // Load numbers: an answer older than the last one shown is dropped.
  const started = useRef(0);
  const shown = useRef(0);
  const claim = (load: number) => {
    if (!alive.current || load < shown.current) return false;
    shown.current = load;
    return true;
  };

  const reload = useCallback(async () => {
    const { api: service, cache: store } = deps.current;
    const load = ++started.current;
    try {
      const result = await store.load<unknown>(WISHES_CACHE_KEY, () => service.listWishes());
      if (!claim(load)) return;
      // A cached or odd answer that is not a list counts as an empty list.
      setWishes(listOf<Wish>(result.data));
      setStaleAt(result.stale ? result.at : null);
      setError(null);
    } catch (thrown) {
      if (statusOf(thrown) === SESSION_REPLACED || !claim(load)) return;
      setError(failureText(thrown, LOAD_FAILED));
    } finally {
      if (alive.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    void reload();
  }, [reload]);
  useLiveRefresh(reload, WISH_EVENT_TYPES, undefined, live);

  return { wishes, loading, error, staleAt, reload };
}
