// Console jobs (account deletions, configuration tests) are followed with the
// core poll loop, read every 1.5 s while queued or running.
import { every, pollJobs, type PollRegistry } from '../core/services';
import type { AdminApi, AdminJob } from './api';
import { isRunningJob, JOB_POLL_MS } from './console-figures';

export class JobStopped extends Error {
  constructor() {
    super('O acompanhamento da tarefa foi interrompido.');
    this.name = 'JobStopped';
  }
}

/** The job's last state once it is no longer queued or running; rejects with the poll's refusal or when stopped. */
export async function followJob(
  api: Pick<AdminApi, 'job'>,
  started: AdminJob,
  signal: AbortSignal,
  registry: PollRegistry = pollJobs,
): Promise<AdminJob> {
  if (!isRunningJob(started.status) || started.id === '') return started;
  const job = registry.start<AdminJob>({
    jobId: `admin:${started.id}`,
    poll: (pollSignal) => api.job(started.id, pollSignal),
    isDone: (answer) => !isRunningJob(answer.status),
    delay: every(JOB_POLL_MS),
    firstDelayMs: JOB_POLL_MS,
    signal,
  });
  const end = await job.ended;
  if (end.state === 'done') return end.answer;
  if (end.state === 'refused') throw end.error;
  throw new JobStopped();
}
