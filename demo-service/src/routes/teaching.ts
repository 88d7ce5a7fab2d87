import type { FastifyInstance, FastifyPluginAsync } from 'fastify';
import type { AccountData } from '../account-data.ts';
import type { Store } from '../state.ts';
import { JOB_NOT_FOUND, jobView, type TeachingJobs } from '../teaching-jobs.ts';

export interface TeachingRoutesOptions {
  store: Store;
  jobs: TeachingJobs;
  /** Jobs kept elsewhere that the registry also answers for (the console's), by user and id. */
  otherJob?: (app: FastifyInstance, userId: string, id: string) => unknown;
}

const END_EVENTS = { READY: 'READY', ERROR: 'FAILED', CANCELLED: 'CANCELLED' } as const;

/** Settles the account's jobs whose time has come, announcing each end as a TEACHING event. */
export function settleTeaching(app: FastifyInstance, jobs: TeachingJobs, userId: string, data: AccountData): void {
  jobs.settle(data, app.clock.now(), (job) => {
    if (job.status === 'RUNNING') return;
    app.events.publish(userId, 'TEACHING', END_EVENTS[job.status], { job_id: job.id, kind: job.kind });
  });
}

/** The tutor's jobs registry: every kind of tutor work is followed here. A job id is looked up in the signed-in account only. */
export const teachingRoutes: FastifyPluginAsync<TeachingRoutesOptions> = async (app, { store, jobs, otherJob }) => {
  app.addHook('onRequest', app.requireUser);

  const findJob = (userId: string, id: string) => {
    const data = store.dataOf(userId);
    settleTeaching(app, jobs, userId, data);
    return { data, job: data.teaching.jobs.find((job) => job.id === id) };
  };

  app.get<{ Params: { job: string } }>('/jobs/:job', async (request, reply) => {
    const { job } = findJob(request.user!.user_id, request.params.job);
    if (job) return jobView(job);
    const other = otherJob?.(app, request.user!.user_id, request.params.job);
    return other ?? reply.code(404).send({ detail: JOB_NOT_FOUND });
  });

  app.post<{ Params: { job: string } }>('/jobs/:job/cancel', async (request, reply) => {
    const userId = request.user!.user_id;
    const { data, job } = findJob(userId, request.params.job);
    if (!job) return reply.code(404).send({ detail: JOB_NOT_FOUND });
    if (jobs.cancel(data, job, app.clock.now())) {
      app.events.publish(userId, 'TEACHING', 'CANCELLED', { job_id: job.id, kind: job.kind });
    }
    return jobView(job);
  });
};
