// Test doubles for the study page: a study api whose answers the test gives
// call by call, and timers with a clock the test moves by hand.
import type { PollOptions } from '../core/services';
import type { StudyApi } from './study-api';

type Waiting = { name: string; resolve(value: unknown): void; reject(error: unknown): void };

export function scriptedStudyApi() {
  const calls: string[] = [];
  const waiting: Waiting[] = [];
  const fixed = new Map<string, () => unknown>();

  const call = <T>(name: string): Promise<T> => {
    calls.push(name);
    const answer = fixed.get(name) ?? fixed.get(name.split(' ')[0] as string);
    if (answer) {
      try {
        return Promise.resolve(answer() as T);
      } catch (error) {
        return Promise.reject(error);
      }
    }
    return new Promise<T>((resolve, reject) =>
      waiting.push({ name, resolve: resolve as (value: unknown) => void, reject }),
    );
  };

  const api: StudyApi = {
    getStudyLevels: () => call('levels'),
    listStudyTracks: () => call('tracks'),
    createStudyTrack: (track) => call(`create ${track.title}`),
    updateStudyTrack: (id) => call(`update ${id}`),
    extendStudyTrack: (id) => call(`extend ${id}`),
    deleteStudyTrack: (id) => call(`delete ${id}`),
    generateNextLesson: (id) => call(`next-lesson ${id}`),
    listTrackSources: (id) => call(`sources ${id}`),
    addTrackSourceUrl: (id, url) => call(`add-url ${id} ${url}`),
    addTrackSourceFile: (id, file) => call(`add-file ${id} ${file.name}`),
    retryTrackSource: (id, source) => call(`retry ${id} ${source}`),
    removeTrackSource: (id, source) => call(`remove ${id} ${source}`),
    getStudyReviewStats: () => call('stats'),
    getPendingLesson: (id) => call(`pending ${id}`),
    listStudyLessons: (id) => call(`lessons ${id}`),
    listStudyDoubts: (id) => call(`doubts ${id}`),
    startLessonGeneration: (id, key) => call(`start-lesson ${id} ${key}`),
    getLatestLessonGeneration: (id) => call(`latest-generation ${id}`),
    getStudyOperation: (id) => call(`operation ${id}`),
    resumeStudyOperation: (id) => call(`resume ${id}`),
  };

  return {
    api,
    calls,
    /** Every later call named `name` (or of that kind, e.g. "sources") answers at once; a throw rejects. */
    always(name: string, value: () => unknown) {
      fixed.set(name, value);
    },
    /** Whether a call named `name` waits for its answer. */
    isWaiting: (name: string) => waiting.some((entry) => entry.name === name),
    /** Settles the oldest waiting call named `name`. */
    settle(name: string, value: unknown, failed = false) {
      const index = waiting.findIndex((entry) => entry.name === name);
      if (index < 0)
        throw new Error(`no waiting call ${name}; waiting: ${waiting.map((entry) => entry.name).join(', ')}`);
      const [entry] = waiting.splice(index, 1) as [Waiting];
      if (failed) entry.reject(value);
      else entry.resolve(value);
    },
  };
}

type Timers = NonNullable<PollOptions<unknown>['timers']>;
type TimerId = ReturnType<Timers['setTimeout']>;

/** Timers that fire only when the test moves the clock; `now` is that clock. */
export function manualClock(start = 0) {
  let now = start;
  let next = 0;
  const pending = new Map<number, { at: number; run: () => void }>();
  const timers: Timers = {
    setTimeout(run, ms) {
      next += 1;
      pending.set(next, { at: now + ms, run });
      return next as unknown as TimerId;
    },
    clearTimeout(id) {
      pending.delete(id as unknown as number);
    },
  };
  return {
    timers,
    now: () => now,
    /** Timers waiting to fire. */
    pending: () => pending.size,
    /** Moves the clock on by `ms`, firing each timer due on the way, and lets their promises settle after each. */
    async advance(ms: number, settle: () => Promise<void>) {
      const end = now + ms;
      for (;;) {
        const due = [...pending.entries()].filter(([, timer]) => timer.at <= end).sort((a, b) => a[1].at - b[1].at)[0];
        if (!due) break;
        pending.delete(due[0]);
        now = due[1].at;
        due[1].run();
        await settle();
      }
      now = end;
    },
  };
}
