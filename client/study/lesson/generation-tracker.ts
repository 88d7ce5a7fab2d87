// Follows the selected track's lesson generation and starts new ones.
//
// Following: one poll loop, for the selected track only, of the track's latest
// operation; an active one is polled again after the service's hint (at least
// 2 s), a failed poll after 5 s with a connection message, and 401/499 end it
// quietly. A success runs the page's success step once per operation id.
//
// Starting: one start per track in flight; an active operation is returned as
// it is, a failed one resumed (a refused resume starts anew), else the start
// carries the track's idempotency key. The key is stored before the request
// with the operation it produced, and retired once that operation is seen
// finished, so a start resent after a lost answer or a restart is recognised
// by the service, and a finished operation's key is never reused.
import { statusOf } from '../../core/api';
import {
  byOutcome,
  every,
  fromAnswer,
  type IdempotencyKeys,
  type PollJob,
  type PollRegistry,
} from '../../core/services';
import { generationPurpose, isActiveOperation, operationIdOf, startWithKey } from '../first-lesson';
import type { StudyApi } from '../study-api';
import { sameId } from '../study-figures';
import type { StudyOperation } from '../study-types';

type Id = string | number;
type Api = Pick<
  StudyApi,
  'startLessonGeneration' | 'getLatestLessonGeneration' | 'getStudyOperation' | 'resumeStudyOperation'
>;

export const CONNECTION_LOST = 'Não foi possível atualizar o andamento. Tentando novamente.';
export const MIN_POLL_MS = 2000;
export const RETRY_MS = 5000;
const QUIET_STATUSES = new Set([401, 499]);
/** A resume the service refuses for good: start a new generation instead. */
const RESUME_REFUSED = new Set([404, 409, 410]);

const operationId = operationIdOf;

/** The wait before the next poll of an active operation: max(2 s, its hint). */
export const nextPollMs = (operation: StudyOperation | null | undefined): number =>
  Math.max(MIN_POLL_MS, (operation?.poll_after_seconds ?? 0) * 1000 || MIN_POLL_MS);

export interface GenerationState {
  trackId: Id | null;
  operation: StudyOperation | null;
  /** A start for the followed track is in flight. */
  starting: boolean;
  connection: string | null;
}

type PollTimerId = ReturnType<typeof setTimeout>;

interface Timers {
  setTimeout(callback: () => void, ms: number): PollTimerId;
  clearTimeout(id: PollTimerId): void;
}

export interface GenerationTrackerOptions {
  api: Api;
  keys: IdempotencyKeys;
  userId: () => string;
  registry: PollRegistry;
  /** Runs once per succeeded operation id; a throw makes the loop poll again after 5 s. */
  onSuccess(trackId: Id, operation: StudyOperation): Promise<void>;
  timers?: Timers;
}

export interface GenerationTracker {
  state(): GenerationState;
  subscribe(listener: () => void): () => void;
  /** Follows this track (none: stops following). */
  follow(trackId: Id | null): void;
  /** Restarts the follow loop of the followed track. */
  refresh(): void;
  start(trackId: Id): Promise<StudyOperation | null>;
  /** Stops everything; the tracker stays usable for nothing after. */
  dispose(): void;
}

const globalTimers: Timers = {
  setTimeout: (callback, ms) => setTimeout(callback, ms),
  clearTimeout: (id) => clearTimeout(id),
};

export function createGenerationTracker({
  api,
  keys,
  userId,
  registry,
  onSuccess,
  timers = globalTimers,
}: GenerationTrackerOptions): GenerationTracker {
  const deps = { api, keys, userId };
  let state: GenerationState = { trackId: null, operation: null, starting: false, connection: null };
  const listeners = new Set<() => void>();
  const inFlight = new Map<string, Promise<StudyOperation | null>>();
  const handled = new Set<string>();
  let job: PollJob<StudyOperation | null> | null = null;
  let unsubscribe: (() => void) | null = null;
  let retry: PollTimerId | null = null;
  let sequence = 0;
  let disposed = false;

  const set = (change: Partial<GenerationState>) => {
    state = { ...state, ...change };
    for (const listener of [...listeners]) listener();
  };

  const stopLoop = () => {
    sequence += 1;
    if (retry !== null) timers.clearTimeout(retry);
    retry = null;
    unsubscribe?.();
    unsubscribe = null;
    job?.stop();
    job = null;
  };

  /** The key goes once the operation it produced is seen finished (never while a start with it runs). */
  const retireKey = (trackId: Id, operation: StudyOperation) => {
    const id = operationId(operation);
    if (id === null || isActiveOperation(operation) || inFlight.has(String(trackId))) return;
    keys.finished(generationPurpose(userId(), trackId), id);
  };

  const succeeded = async (trackId: Id, operation: StudyOperation, current: number) => {
    const id = operationId(operation);
    if (id === null || handled.has(id)) return;
    handled.add(id);
    try {
      await onSuccess(trackId, operation);
    } catch {
      handled.delete(id);
      if (current !== sequence || disposed) return;
      retry = timers.setTimeout(() => {
        retry = null;
        if (current === sequence) loop(trackId);
      }, RETRY_MS);
    }
  };

  function loop(trackId: Id) {
    stopLoop();
    const current = sequence;
    const started = registry.start<StudyOperation | null>({
      jobId: `study-generation:${String(trackId)}`,
      poll: (signal) => api.getLatestLessonGeneration(trackId, signal),
      isDone: (operation) => !isActiveOperation(operation),
      delay: byOutcome<StudyOperation | null>({
        answered: fromAnswer((operation) => nextPollMs(operation), { min: MIN_POLL_MS }),
        failing: every(RETRY_MS),
      }),
      timers,
    });
    job = started;
    unsubscribe = started.subscribe((event) => {
      if (current !== sequence) return;
      if (event.type === 'answer') {
        const operation = event.answer;
        set({ operation, connection: null });
        if (operation && !isActiveOperation(operation)) retireKey(trackId, operation);
        if (operation?.status === 'SUCCEEDED') void succeeded(trackId, operation, current);
      } else if (event.type === 'failure') {
        set({ connection: CONNECTION_LOST });
      } else if (event.end.state === 'refused' && !QUIET_STATUSES.has(event.end.status)) {
        set({ connection: null });
      }
    });
  }

  const follow = (trackId: Id | null) => {
    stopLoop();
    if (disposed) return;
    const same = trackId !== null && sameId(trackId, state.trackId);
    set({
      trackId,
      operation: same ? state.operation : null,
      starting: trackId !== null && inFlight.has(String(trackId)),
      connection: null,
    });
    if (trackId !== null) loop(trackId);
  };

  const isFollowed = (trackId: Id) => sameId(trackId, state.trackId);

  async function resumeOrStart(trackId: Id, failed: StudyOperation): Promise<StudyOperation | null> {
    try {
      return await api.resumeStudyOperation(operationId(failed) ?? '');
    } catch (thrown) {
      const status = statusOf(thrown);
      if (status === undefined || !RESUME_REFUSED.has(status)) throw thrown;
      return startWithKey(deps, trackId, true, (again) => resumeOrStart(trackId, again));
    }
  }

  async function run(trackId: Id): Promise<StudyOperation | null> {
    const known = isFollowed(trackId) ? state.operation : null;
    if (known && sameId(known.track_id ?? trackId, trackId)) {
      if (isActiveOperation(known)) return known;
      if (known.status === 'FAILED' && operationId(known) !== null) return resumeOrStart(trackId, known);
    }
    return startWithKey(deps, trackId, false, (failed) => resumeOrStart(trackId, failed));
  }

  const start = (trackId: Id): Promise<StudyOperation | null> => {
    const entry = String(trackId);
    const pending = inFlight.get(entry);
    if (pending) return pending;
    const known = isFollowed(trackId) ? state.operation : null;
    if (known && isActiveOperation(known)) return Promise.resolve(known);
    if (isFollowed(trackId)) {
      stopLoop();
      set({ starting: true, connection: null });
    }
    const result = run(trackId).then((operation) => {
      if (!disposed && isFollowed(trackId) && operation) set({ operation });
      return operation;
    });
    inFlight.set(entry, result);
    const settle = () => {
      inFlight.delete(entry);
      if (!disposed && isFollowed(trackId)) {
        set({ starting: false });
        follow(trackId);
      }
    };
    result.then(settle, settle);
    return result;
  };

  return {
    state: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    follow,
    refresh: () => follow(state.trackId),
    start,
    dispose() {
      disposed = true;
      stopLoop();
      listeners.clear();
    },
  };
}
