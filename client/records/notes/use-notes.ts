// The notes list and the tag counts of the Notas page. The list is read
// through the account cache under one key per search and filter; the search
// text is debounced, so typing a word makes a request or two rather than one
// per character, and of overlapping loads (typing, live refresh, the reload
// after a change) only the most recently started one is shown.
import { useCallback, useEffect, useRef, useState } from 'react';
import { listOf, statusOf } from '../../core/api';
import { liveClient, type LiveClient } from '../../core/live';
import { accountCache, useLatestWins, useLiveRefresh, type AccountCache } from '../../core/services';
import { keepUnchanged, listParams, notesCacheKey, type ListParams, type NoteFilter } from './note-fields';
import { notesApi, type Note, type NotesApi, type TagCount } from './notes-api';
import { pruneNotesCache } from './notes-cache';

/** Live event types that change the notes; "SYNC" reloads every page anyway. */
export const NOTE_EVENT_TYPES = ['NOTE'] as const;
export const LOAD_FAILED = 'Falha ao carregar notas';
/** How long typing pauses before the search is sent. */
export const SEARCH_DEBOUNCE_MS = 250;

/** An answer dropped because the session changed while it ran. */
const SESSION_REPLACED = 499;

export interface NotesOptions {
  api?: NotesApi;
  cache?: AccountCache;
  live?: LiveClient;
}

export interface NotesState {
  notes: Note[];
  /** The cache key of the search and filter the notes shown answer. */
  notesKey: string;
  tags: TagCount[];
  loading: boolean;
  error: string | null;
  /** When the list shown was fetched, if it comes from the cache. */
  staleAt: number | null;
  /** The search text as typed. */
  search: string;
  setSearch(text: string): void;
  filter: NoteFilter;
  setFilter(filter: NoteFilter): void;
  /** Whether a search or filter narrows the list shown. */
  narrowed: boolean;
  /** Shows a failure of an action on the page. */
  setError(text: string | null): void;
  /** Reloads list and tags. */
  reload(): Promise<void>;
}

const messageOf = (error: unknown, fallback: string) => {
  const message = error instanceof Error ? error.message : '';
  return message.trim() === '' ? fallback : message;
};

export function useNotes({ api = notesApi, cache = accountCache, live = liveClient }: NotesOptions = {}): NotesState {
  const [notes, setNotes] = useState<Note[]>([]);
  const [notesKey, setNotesKey] = useState('');
  const [tags, setTags] = useState<TagCount[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [staleAt, setStaleAt] = useState<number | null>(null);
  const [search, setSearchText] = useState('');
  const [sentSearch, setSentSearch] = useState('');
  const [filter, setFilter] = useState<NoteFilter>(null);
  const order = useLatestWins();
  const tagOrder = useLatestWins();

  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  const deps = useRef({ api, cache });
  deps.current = { api, cache };
  const params = useRef<ListParams>(listParams('', null));
  params.current = listParams(sentSearch, filter);

  const loadList = useCallback(async () => {
    const { api: service, cache: store } = deps.current;
    const wanted = params.current;
    const key = notesCacheKey(wanted);
    const load = order.start();
    try {
      const result = await store.load<unknown>(key, () =>
        service.listNotes({
          q: wanted.q || undefined,
          tag: wanted.tag || undefined,
          category: wanted.category || undefined,
        }),
      );
      pruneNotesCache(store, key);
      if (!alive.current || !order.isLatest(load)) return;
      setNotes((shown) => keepUnchanged(shown, listOf<Note>(result.data)));
      setNotesKey(key);
      setStaleAt(result.stale ? result.at : null);
      setError(null);
    } catch (thrown) {
      if (!alive.current || !order.isLatest(load) || statusOf(thrown) === SESSION_REPLACED) return;
      console.error('Failed to fetch notes:', thrown);
      setError(messageOf(thrown, LOAD_FAILED));
    } finally {
      if (alive.current && order.isLatest(load)) setLoading(false);
    }
  }, [order]);

  const loadTags = useCallback(async () => {
    const load = tagOrder.start();
    try {
      const answer = await deps.current.api.listTags();
      if (alive.current && tagOrder.isLatest(load)) setTags(answer);
    } catch (thrown) {
      console.error('Failed to fetch tags:', thrown);
    }
  }, [tagOrder]);

  const reload = useCallback(async () => {
    await Promise.all([loadList(), loadTags()]);
  }, [loadList, loadTags]);

  // Typing waits for a pause; clearing the search applies at once.
  const setSearch = useCallback((text: string) => {
    setSearchText(text);
    if (text === '') setSentSearch('');
  }, []);
  useEffect(() => {
    if (search === sentSearch) return;
    const timer = setTimeout(() => setSentSearch(search), SEARCH_DEBOUNCE_MS);
    return () => clearTimeout(timer);
  }, [search, sentSearch]);

  const listKey = notesCacheKey(listParams(sentSearch, filter));
  useEffect(() => {
    void loadList();
  }, [listKey, loadList]);
  useEffect(() => {
    void loadTags();
  }, [loadTags]);
  useLiveRefresh(reload, NOTE_EVENT_TYPES, undefined, live);

  return {
    notes,
    notesKey,
    tags,
    loading,
    error,
    staleAt,
    search,
    setSearch,
    filter,
    setFilter,
    narrowed: sentSearch !== '' || search !== '' || filter !== null,
    setError,
    reload,
  };
}
