// The map view's state: the profile map, the chosen area and entry, the one
// error text, and the consolidation job. A consolidation is a tutor job
// followed by the core poll loop (every 1.5 s; after a failed poll 5 s, or the
// end on 401/403/404/410); its id is kept per user so that reopening the page
// resumes it, and leaving the page stops polling but keeps it.
import { useCallback, useEffect, useRef, useState } from 'react';
import { sessionUserId, statusOf } from '../../core/api';
import { errorMessage } from '../../core/base';
import { liveClient, type LiveClient } from '../../core/live';
import {
  byOutcome,
  every,
  idempotencyKeys,
  pollJobs,
  useLatestWins,
  useLiveRefresh,
  type IdempotencyKeys,
  type PollRegistry,
} from '../../core/services';
import { memoriesApi, type MemoriesApi, type ProfileEvidence, type ProfileMap } from './memories-api';
import { areaOfEntry, evidenceOf, firstAreaWithEvidence, idText, type AreaId } from './memory-figures';
import { profileJobStore, type ProfileJobStore } from './profile-job';
import { jobEnded, jobErrorText, teachingJobsApi, type TeachingJob, type TeachingJobsApi } from './teaching-jobs';

/** Live events after which the map is read again ("SYNC" reloads every page anyway). */
export const MAP_EVENT_TYPES = ['MEMORY.WRITTEN', 'STUDY.LESSON_COMPLETED', 'TEACHING.READY'] as const;
export const JOB_POLL_MS = 1500;
export const JOB_RETRY_MS = 5000;
export const JOB_INTERRUPTED = 'A consolidação foi interrompida.';

const jobDelay = byOutcome<TeachingJob>({ answered: every(JOB_POLL_MS), failing: every(JOB_RETRY_MS) });
/** Answers of a replaced session are dropped whole. */
const SESSION_REPLACED = 499;

export interface ProfileMapDeps {
  api?: MemoriesApi;
  jobs?: TeachingJobsApi;
  jobStore?: ProfileJobStore;
  keys?: IdempotencyKeys;
  registry?: PollRegistry;
  live?: LiveClient;
  userId?: () => string | null;
}

export interface ProfileMapState {
  map: ProfileMap | null;
  evidence: ProfileEvidence[];
  error: string | null;
  area: AreaId;
  selected: ProfileEvidence | null;
  /** A consolidation is starting or its job runs. */
  consolidating: boolean;
  reload(): Promise<void>;
  chooseArea(area: AreaId): void;
  select(entry: ProfileEvidence | null): void;
  /** Selects the entry with this id and shows its area. */
  showEntry(id: string): void;
  consolidate(): Promise<void>;
  setAutomatic(automatic: boolean): Promise<void>;
  /** Runs a change, then reloads; a failure becomes the error text. Resolves true on success. */
  change(run: () => Promise<unknown>): Promise<boolean>;
  setError(text: string | null): void;
}

export function useProfileMap({
  api = memoriesApi,
  jobs = teachingJobsApi,
  jobStore = profileJobStore,
  keys = idempotencyKeys,
  registry = pollJobs,
  live = liveClient,
  userId = sessionUserId,
}: ProfileMapDeps = {}): ProfileMapState {
  const [map, setMap] = useState<ProfileMap | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [area, setArea] = useState<AreaId>('preferences');
  const [selectedId, setSelectedId] = useState<string | null>(null);
  // The stored job of an earlier visit is followed at once.
  const [jobId, setJobId] = useState<string | null>(() => jobStore.read());
  const [starting, setStarting] = useState(false);

  const deps = useRef({ api, jobs, jobStore, keys, userId });
  deps.current = { api, jobs, jobStore, keys, userId };
  const order = useLatestWins();
  const alive = useRef(true);
  const areaSet = useRef(false);
  const following = useRef<string | null>(jobId);
  following.current = jobId;

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  const reload = useCallback(async () => {
    const load = order.start();
    setError(null);
    try {
      const next = await deps.current.api.getProfileMap();
      if (!alive.current || !order.claim(load)) return;
      const evidence = evidenceOf(next);
      setMap(next);
      if (!areaSet.current) {
        areaSet.current = true;
        setArea(firstAreaWithEvidence(evidence));
      }
      setSelectedId((id) => (id !== null && evidence.some((entry) => idText(entry.id) === id) ? id : null));
      const pending = idText(next.pending_job?.id);
      if (pending && following.current === null) {
        following.current = pending;
        setJobId(pending);
      }
    } catch (thrown) {
      if (!alive.current || statusOf(thrown) === SESSION_REPLACED || !order.claim(load)) return;
      setError(errorMessage(thrown));
    }
  }, [order]);

  useEffect(() => {
    void reload();
  }, [reload]);
  useLiveRefresh(reload, MAP_EVENT_TYPES, undefined, live);

  // Following the job: one loop per job id in the window's registry, released when the page goes.
  useEffect(() => {
    if (jobId === null) return undefined;
    const { jobStore: store, jobs: jobsApi } = deps.current;
    store.keep(jobId);
    const finish = () => {
      store.remove();
      following.current = null;
      setJobId(null);
    };
    const { job, release } = registry.hold<TeachingJob>({
      jobId: `profile-consolidation:${jobId}`,
      poll: (signal) => jobsApi.getTeachingJob(jobId, signal),
      isDone: jobEnded,
      delay: jobDelay,
    });
    const unsubscribe = job.subscribe((event) => {
      if (!alive.current) return;
      if (event.type === 'failure') setError(errorMessage(event.error));
      if (event.type !== 'end') return;
      const { end } = event;
      if (end.state === 'stopped') return;
      finish();
      if (end.state === 'refused') setError(errorMessage(end.error));
      else if (end.answer.status === 'READY') void reload();
      else setError(jobErrorText(end.answer) ?? JOB_INTERRUPTED);
    });
    return () => {
      unsubscribe();
      release();
    };
  }, [jobId, registry, reload]);

  const consolidate = useCallback(async () => {
    if (following.current !== null || starting) return;
    const { api: service, keys: store, userId: user } = deps.current;
    // One key per consolidation until its job id comes back: a resend after a lost answer is the same start.
    const purpose = `profile-consolidation:${user() ?? 'anonymous'}`;
    setStarting(true);
    setError(null);
    try {
      const id = await service.consolidateProfile(store.keyFor(purpose));
      store.forget(purpose);
      if (alive.current && id !== null) {
        following.current = id;
        setJobId(id);
      }
    } catch (thrown) {
      if (alive.current) setError(errorMessage(thrown));
    } finally {
      if (alive.current) setStarting(false);
    }
  }, [starting]);

  const setAutomatic = useCallback(async (automatic: boolean) => {
    try {
      await deps.current.api.configureProfileRefresh(automatic);
      if (alive.current) setMap((current) => (current ? { ...current, automatic } : current));
    } catch (thrown) {
      if (alive.current) setError(errorMessage(thrown));
    }
  }, []);

  const change = useCallback(
    async (run: () => Promise<unknown>) => {
      try {
        await run();
      } catch (thrown) {
        if (alive.current) setError(errorMessage(thrown));
        return false;
      }
      await reload();
      return true;
    },
    [reload],
  );

  const evidence = evidenceOf(map);
  const selected = selectedId === null ? null : (evidence.find((entry) => idText(entry.id) === selectedId) ?? null);

  const chooseArea = useCallback((next: AreaId) => {
    areaSet.current = true;
    setArea(next);
    setSelectedId(null);
  }, []);
  const select = useCallback((entry: ProfileEvidence | null) => setSelectedId(entry ? idText(entry.id) : null), []);
  const showEntry = useCallback(
    (id: string) => {
      const entry = evidenceOf(map).find((candidate) => idText(candidate.id) === id);
      if (!entry) return;
      areaSet.current = true;
      setArea(areaOfEntry(entry));
      setSelectedId(id);
    },
    [map],
  );

  return {
    map,
    evidence,
    error,
    area,
    selected,
    consolidating: starting || jobId !== null,
    reload,
    chooseArea,
    select,
    showEntry,
    consolidate,
    setAutomatic,
    change,
    setError,
  };
}
