// The sources panel of the selected track. Loads take a number; only the
// newest applies, so the answer for a track left behind never shows. While
// the service indexes something, the panel reloads quietly every 5 s through
// the shared poll loop; the loop goes when nothing indexes, the track changes
// or the page is left.
import { useCallback, useEffect, useRef, useState } from 'react';
import { errorMessage } from '../core/base';
import { every, pollJobs, usePollJob, type PollOptions, type PollRegistry } from '../core/services';
import type { StudyApi } from './study-api';
import { isReadyStatus } from './study-figures';
import type { TrackSource, TrackSources } from './study-types';

export const SOURCES_POLL_MS = 5000;

export interface SourcesState {
  loading: boolean;
  sources: TrackSource[];
  indexing: number;
  configured: boolean;
  error: boolean;
}

const EMPTY: SourcesState = { loading: false, sources: [], indexing: 0, configured: true, error: false };
const LOADING: SourcesState = { ...EMPTY, loading: true };

/** The new list, keeping each row object whose content did not change, so its row does not draw again. */
export function reconcileSources(shown: readonly TrackSource[], next: readonly TrackSource[]): TrackSource[] {
  const byId = new Map(shown.map((source) => [String(source.id), source]));
  let same = shown.length === next.length;
  const merged = next.map((source, index) => {
    const old = byId.get(String(source.id));
    const kept = old && JSON.stringify(old) === JSON.stringify(source) ? old : source;
    if (kept !== shown[index]) same = false;
    return kept;
  });
  return same ? (shown as TrackSource[]) : merged;
}

type SourcesApi = Pick<
  StudyApi,
  'listTrackSources' | 'addTrackSourceFile' | 'addTrackSourceUrl' | 'retryTrackSource' | 'removeTrackSource'
>;

export interface TrackSourcesPanel {
  state: SourcesState;
  /** The last action's result line. */
  status: string | null;
  busy: boolean;
  load(trackId: string | number | null, quiet?: boolean): Promise<void>;
  upload(file: File): Promise<void>;
  addUrl(url: string): Promise<boolean>;
  retry(source: TrackSource): Promise<void>;
  remove(source: TrackSource): Promise<void>;
}

export function useTrackSources(
  api: SourcesApi,
  trackId: string | number | null,
  registry: PollRegistry = pollJobs,
  timers?: PollOptions<null>['timers'],
): TrackSourcesPanel {
  const [state, setState] = useState<SourcesState>(EMPTY);
  const [status, setStatus] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const sequence = useRef(0);
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
      sequence.current += 1;
    };
  }, []);
  const track = useRef(trackId);
  track.current = trackId;
  const busyNow = useRef(false);

  const load = useCallback(
    async (id: string | number | null, quiet = false) => {
      const load = ++sequence.current;
      if (id === null) {
        setState(EMPTY);
        return;
      }
      if (!quiet) setState(LOADING);
      try {
        const answer: TrackSources = await api.listTrackSources(id);
        if (!alive.current || load !== sequence.current) return;
        setState((shown) => ({
          loading: false,
          sources: reconcileSources(shown.sources, answer.sources),
          indexing: answer.indexing,
          configured: answer.configured,
          error: false,
        }));
      } catch {
        if (alive.current && load === sequence.current) setState({ ...EMPTY, error: true });
      }
    },
    [api],
  );

  // A new track starts with a fresh status line.
  useEffect(() => setStatus(null), [trackId]);

  usePollJob<null>(
    trackId !== null && state.indexing > 0 ? `study-sources:${String(trackId)}` : null,
    {
      poll: async () => {
        await load(track.current, true);
        return null;
      },
      // The panel's own state ends the loop: it stops once nothing indexes.
      isDone: () => false,
      delay: every(SOURCES_POLL_MS),
      firstDelayMs: SOURCES_POLL_MS,
      timers,
    },
    registry,
  );

  /** One action at a time; its line replaces the last one, and a success reloads the panel. */
  const act = useCallback(
    async (run: (id: string | number) => Promise<string>): Promise<boolean> => {
      const id = track.current;
      if (id === null || busyNow.current) return false;
      busyNow.current = true;
      setBusy(true);
      try {
        const line = await run(id);
        if (!alive.current) return true;
        setStatus(line);
        void load(id);
        return true;
      } catch (thrown) {
        if (alive.current) setStatus(`❌ ${errorMessage(thrown)}`);
        return false;
      } finally {
        busyNow.current = false;
        if (alive.current) setBusy(false);
      }
    },
    [load],
  );

  const upload = useCallback(
    async (file: File) => {
      await act(async (id) => {
        const added = await api.addTrackSourceFile(id, file);
        return sentLine(added.title ?? file.name, added.status);
      });
    },
    [act, api],
  );
  const addUrl = useCallback(
    (url: string) =>
      act(async (id) => {
        const added = await api.addTrackSourceUrl(id, url);
        return sentLine(added.title ?? url, added.status);
      }),
    [act, api],
  );
  const retry = useCallback(
    async (source: TrackSource) => {
      await act(async (id) => {
        await api.retryTrackSource(id, source.id);
        return `🔁 "${source.title ?? ''}" voltou para a fila de indexação.`;
      });
    },
    [act, api],
  );
  const remove = useCallback(
    async (source: TrackSource) => {
      await act(async (id) => {
        await api.removeTrackSource(id, source.id);
        return `🗑 "${source.title ?? ''}" será removida da trilha.`;
      });
    },
    [act, api],
  );

  return { state, status, busy, load, upload, addUrl, retry, remove };
}

const sentLine = (title: string, answerStatus: string | null | undefined) =>
  isReadyStatus(answerStatus)
    ? `✅ "${title}" já estava indexada.`
    : `✅ "${title}" enviada: o motor de estudo está indexando (alguns minutos).`;
