// The study page's records: the track list, the level labels, the review
// statistics, the selected track with its lesson, history and doubts, and the
// page error. Selecting takes a sequence number; an answer for a selection
// that was replaced meanwhile is dropped, so track A's lesson never shows
// under track B.
import { useCallback, useEffect, useRef, useState } from 'react';
import { errorMessage } from '../core/base';
import { useLatestWins } from '../core/services';
import type { StudyApi } from './study-api';
import { DEFAULT_LEVEL_LABELS, firstWaitingTrack, sameId } from './study-figures';
import type { LevelLabels, StudyDoubt, StudyLesson, StudyTrack } from './study-types';

export const TRACKS_FAILED = 'Falha ao carregar as trilhas.';
export const LESSON_FAILED = 'Falha ao carregar a lição.';
export const HISTORY_LIMIT = 30;

export interface LessonState {
  loading: boolean;
  pending: StudyLesson | null;
  history: StudyLesson[];
  doubts: StudyDoubt[];
}

const NO_LESSON: LessonState = { loading: false, pending: null, history: [], doubts: [] };

type Api = Pick<
  StudyApi,
  | 'listStudyTracks'
  | 'getStudyLevels'
  | 'getStudyReviewStats'
  | 'getPendingLesson'
  | 'listStudyLessons'
  | 'listStudyDoubts'
>;

export interface StudyRecords {
  tracks: StudyTrack[];
  /** True until the first track list has answered. */
  firstLoad: boolean;
  labels: LevelLabels;
  /** The review statistics' `due_today`; none when the last call failed. */
  dueToday: number | null;
  pageError: string | null;
  selected: StudyTrack | null;
  lesson: LessonState;
  loadTracks(): Promise<StudyTrack[]>;
  loadStats(): Promise<void>;
  select(track: StudyTrack): void;
  /** Replaces the selected record (an extension's answer) without reloading its lesson. */
  replaceSelected(track: StudyTrack): void;
  clearSelection(): void;
  /** Live refresh: the list, the statistics, then the selected track's lesson if it is still the same selection. */
  refresh(): Promise<void>;
}

export interface StudyRecordOptions {
  api: Api;
  /** Called when a track is selected, and again by a refresh (quiet). */
  onTrackShown(trackId: string | number | null, quiet: boolean): void;
}

export function useStudy({ api, onTrackShown }: StudyRecordOptions): StudyRecords {
  const [tracks, setTracks] = useState<StudyTrack[]>([]);
  const [firstLoad, setFirstLoad] = useState(true);
  const [labels, setLabels] = useState<LevelLabels>(DEFAULT_LEVEL_LABELS);
  const [dueToday, setDueToday] = useState<number | null>(null);
  const [pageError, setPageError] = useState<string | null>(null);
  const [selected, setSelected] = useState<StudyTrack | null>(null);
  const [lesson, setLesson] = useState<LessonState>(NO_LESSON);

  const alive = useRef(true);
  function abortLessonReads() {
    for (const controller of lessonReads.current) controller.abort();
    lessonReads.current.clear();
  }
  const selection = useRef(0);
  const selectedRef = useRef<StudyTrack | null>(null);
  // Lesson reads in flight; a new selection or leaving the page aborts them.
  const lessonReads = useRef(new Set<AbortController>());
  const autoSelected = useRef(false);
  const trackLoads = useLatestWins();
  const statsLoads = useLatestWins();
  const shown = useRef(onTrackShown);
  shown.current = onTrackShown;

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
      selection.current += 1;
      abortLessonReads();
    };
  }, []);

  const loadTracks = useCallback(async (): Promise<StudyTrack[]> => {
    const load = trackLoads.start();
    setPageError(null);
    try {
      const list = await api.listStudyTracks();
      if (alive.current && trackLoads.claim(load)) setTracks(list);
      return list;
    } catch (thrown) {
      if (alive.current && trackLoads.claim(load)) setPageError(errorMessage(thrown) || TRACKS_FAILED);
      return [];
    } finally {
      if (alive.current) setFirstLoad(false);
    }
  }, [api, trackLoads]);

  const loadStats = useCallback(async () => {
    const load = statsLoads.start();
    try {
      const stats = await api.getStudyReviewStats();
      const due = typeof stats.due_today === 'number' && Number.isFinite(stats.due_today) ? stats.due_today : null;
      if (alive.current && statsLoads.claim(load)) setDueToday(due);
    } catch {
      if (alive.current && statsLoads.claim(load)) setDueToday(null);
    }
  }, [api, statsLoads]);

  /** The pending lesson and the history; the doubts too unless told otherwise (a failure there is an empty list). */
  const fetchLesson = useCallback(
    async (trackId: string | number, signal: AbortSignal, withDoubts: boolean) => {
      const [pending, history, doubts] = await Promise.all([
        api.getPendingLesson(trackId, signal),
        api.listStudyLessons(trackId, HISTORY_LIMIT, signal),
        withDoubts ? api.listStudyDoubts(trackId, signal).catch(() => [] as StudyDoubt[]) : null,
      ]);
      return { pending, history, doubts };
    },
    [api],
  );

  const lessonRead = () => {
    const controller = new AbortController();
    lessonReads.current.add(controller);
    return { signal: controller.signal, done: () => lessonReads.current.delete(controller) };
  };

  const select = useCallback(
    (track: StudyTrack) => {
      const current = ++selection.current;
      selectedRef.current = track;
      setSelected(track);
      setLesson({ ...NO_LESSON, loading: true });
      shown.current(track.id, false);
      abortLessonReads();
      const read = lessonRead();
      void (async () => {
        try {
          // The doubts are read once the doubts panel is here to show them.
          const answer = await fetchLesson(track.id, read.signal, false);
          if (!alive.current || current !== selection.current) return;
          setLesson({ loading: false, pending: answer.pending, history: answer.history, doubts: answer.doubts ?? [] });
        } catch (thrown) {
          if (!alive.current || current !== selection.current || read.signal.aborted) return;
          setPageError(errorMessage(thrown) || LESSON_FAILED);
          setLesson(NO_LESSON);
        } finally {
          read.done();
        }
      })();
    },
    [fetchLesson],
  );

  const clearSelection = useCallback(() => {
    selection.current += 1;
    abortLessonReads();
    selectedRef.current = null;
    setSelected(null);
    setLesson(NO_LESSON);
    shown.current(null, false);
  }, []);

  const replaceSelected = useCallback((track: StudyTrack) => {
    selectedRef.current = track;
    setSelected(track);
  }, []);

  const refresh = useCallback(async () => {
    const current = selection.current;
    const [list] = await Promise.all([loadTracks(), loadStats()]);
    const chosen = selectedRef.current;
    if (!alive.current || !chosen || current !== selection.current) return;
    const fresh = list.find((track) => sameId(track.id, chosen.id));
    if (!fresh) return;
    replaceSelected(fresh);
    const read = lessonRead();
    try {
      const answer = await fetchLesson(fresh.id, read.signal, false);
      if (!alive.current || current !== selection.current) return;
      setLesson((shownLesson) => ({
        ...shownLesson,
        loading: false,
        pending: answer.pending,
        history: answer.history,
      }));
      shown.current(fresh.id, true);
    } catch {
      // A refresh that fails keeps what is shown; the next one tries again.
    } finally {
      read.done();
    }
  }, [loadTracks, loadStats, fetchLesson, replaceSelected]);

  // The page start: the list, the statistics and the labels at once; a failure of the labels keeps the defaults.
  useEffect(() => {
    void loadTracks();
    void loadStats();
    api
      .getStudyLevels()
      .then((answer) => {
        if (alive.current && answer) setLabels(answer);
      })
      .catch(() => undefined);
  }, [api, loadTracks, loadStats]);

  // Once per visit: with nothing selected, the first active track with a lesson waiting.
  useEffect(() => {
    if (autoSelected.current || selectedRef.current || tracks.length === 0) return;
    autoSelected.current = true;
    const waiting = firstWaitingTrack(tracks);
    if (waiting) select(waiting);
  }, [tracks, select]);

  return {
    tracks,
    firstLoad,
    labels,
    dueToday,
    pageError,
    selected,
    lesson,
    loadTracks,
    loadStats,
    select,
    replaceSelected,
    clearSelection,
    refresh,
  };
}
