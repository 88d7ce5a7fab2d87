import type { FastifyInstance } from 'fastify';
import { jobView, settleJob } from '../console.ts';
import type { Store } from '../state.ts';
import { finishJob } from './admin.ts';

/**
 * The console's jobs (account deletions, configuration tests) as the tutor's
 * jobs registry shows them at GET /teaching/jobs/{id}: settled by the service
 * clock when read; someone else's job is not found (undefined).
 */
export function consoleJobOf(app: FastifyInstance, store: Store, userId: string, id: string): unknown {
  const job = store.state.console.jobs.get(id);
  if (!job || job.owner_id !== userId) return undefined;
  if (settleJob(job, app.clock.now(), (done) => finishJob(store, done))) {
    app.events.publish(job.owner_id, 'ADMIN', job.status === 'READY' ? 'JOB_READY' : 'JOB_FAILED', {
      job_id: job.id,
    });
  }
  return jobView(job);
}
