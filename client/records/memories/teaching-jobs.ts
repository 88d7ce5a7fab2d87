// The tutor's jobs as this page follows them: GET /teaching/jobs/{id}. Kept
// small and free of page state so that other tutor work can share it.
import { apiClient, apiPath, recordOf, type ApiClient } from '../../core/api';

/** A tutor job as far as its followers read it. */
export interface TeachingJob {
  id?: string;
  /** "READY" when finished; "ERROR" and "CANCELLED" end it; anything else is still running. */
  status?: string | null;
  error?: { message?: string | null } | null;
}

export interface TeachingJobsApi {
  getTeachingJob(jobId: string, signal?: AbortSignal): Promise<TeachingJob>;
}

export function createTeachingJobsApi(api: ApiClient = apiClient): TeachingJobsApi {
  return {
    getTeachingJob: (jobId, signal) =>
      api
        .request<unknown>(apiPath`/teaching/jobs/${jobId}`, { signal })
        .then((body) => recordOf<TeachingJob>(body) ?? {}),
  };
}

export const teachingJobsApi: TeachingJobsApi = createTeachingJobsApi();

/** "READY", "ERROR" and "CANCELLED" end a job. */
export function jobEnded(job: TeachingJob): boolean {
  return job.status === 'READY' || job.status === 'ERROR' || job.status === 'CANCELLED';
}

/** The message of a job that ended without its result, when it gives one. */
export function jobErrorText(job: TeachingJob): string | null {
  const message = job.error?.message;
  return typeof message === 'string' && message.trim() !== '' ? message : null;
}
