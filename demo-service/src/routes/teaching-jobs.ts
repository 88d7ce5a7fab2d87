import type { FastifyPluginAsync } from 'fastify';
import { jobView, settleJob } from '../console.ts';
import type { Store } from '../state.ts';
import { finishJob } from './admin.ts';

export interface TeachingJobRoutesOptions {
  store: Store;
}

/**
 * GET /teaching/jobs/{id}: the state of a job the signed-in user started (the
 * console's account deletions and configuration tests). Jobs move on by the
 * service clock when read; someone else's job is not found.
 */
export const teachingJobRoutes: FastifyPluginAsync<TeachingJobRoutesOptions> = async (app, { store }) => {
  app.addHook('onRequest', app.requireUser);
  app.get<{ Params: { id: string } }>('/jobs/:id', async (request, reply) => {
    const job = store.state.console.jobs.get(request.params.id);
    if (!job || job.owner_id !== request.user!.user_id)
      return reply.code(404).send({ detail: 'Tarefa não encontrada.' });
    if (settleJob(job, app.clock.now(), (done) => finishJob(store, done))) {
      app.events.publish(job.owner_id, 'ADMIN', job.status === 'READY' ? 'JOB_READY' : 'JOB_FAILED', {
        job_id: job.id,
      });
    }
    return jobView(job);
  });
};
