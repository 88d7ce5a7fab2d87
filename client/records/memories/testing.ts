// A memories api and a tutor jobs api for tests: answers the test sets, calls recorded.
import { vi } from 'vitest';
import type { MemoriesApi, ProfileMap } from './memories-api';
import type { TeachingJob, TeachingJobsApi } from './teaching-jobs';

export function fakeMemoriesApi(initial: ProfileMap) {
  let map = initial;
  const api = {
    getProfileMap: vi.fn(async () => map),
    consolidateProfile: vi.fn(async (_key: string): Promise<string | null> => 'job-new'),
    configureProfileRefresh: vi.fn(async () => undefined),
    confirmProfile: vi.fn(async () => undefined),
    listMemories: vi.fn(async () => []),
    searchMemories: vi.fn(async () => []),
    deleteMemory: vi.fn(async () => undefined),
    updateMemory: vi.fn(async () => undefined),
    memoryAudit: vi.fn(async () => ({})),
    explainMemoryDecision: vi.fn(async () => ({})),
  } satisfies MemoriesApi;
  return {
    api,
    setMap(next: ProfileMap) {
      map = next;
    },
  };
}

/** Each poll takes the next scripted answer (a job, or an error to throw); the last one repeats. */
export function scriptedJobs(...answers: (TeachingJob | Error)[]) {
  const polls: string[] = [];
  const jobs: TeachingJobsApi = {
    getTeachingJob: async (jobId) => {
      polls.push(jobId);
      const answer = (answers.length > 1 ? answers.shift() : answers[0]) ?? new Error('no answer scripted');
      if (answer instanceof Error) throw answer;
      return answer;
    },
  };
  return { jobs, polls };
}
