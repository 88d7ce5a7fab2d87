// Test doubles for the study page: a study api whose answers the test gives
// call by call, and timers with a clock the test moves by hand.
import { scriptedCalls } from '../core/base/testing/scripted-calls';
import type { PollOptions } from '../core/services';
import type { StudyApi } from './study-api';

export function scriptedStudyApi() {
  const script = scriptedCalls();
  const { call } = script;
  const api: StudyApi = {
    getStudyLevels: () => call('levels'),
    listStudyTracks: () => call('tracks'),
    createStudyTrack: (track) => call(`create ${track.title}`, track),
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
    getStudyKnowledge: (id) => call(`knowledge ${id}`),
    startLessonGeneration: (id, key) => call(`start-lesson ${id} ${key}`),
    getLatestLessonGeneration: (id) => call(`latest-generation ${id}`),
    getStudyOperation: (id) => call(`operation ${id}`),
    resumeStudyOperation: (id) => call(`resume ${id}`),
  };

  return {
    api,
    ...script,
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
