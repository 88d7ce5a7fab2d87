import type { FastifyPluginAsync, FastifyRequest } from 'fastify';
import { auditEvent, decide, profileMap } from '../memories.ts';
import { blockedDetail, checkText, newMemory } from '../memory-requests.ts';
import { CONSOLIDATION_KIND } from '../profile-consolidation.ts';
import type { Store } from '../state.ts';
import type { TeachingJobs } from '../teaching-jobs.ts';
import { settleTeaching } from './teaching.ts';

export interface ProfileRoutesOptions {
  store: Store;
  jobs: TeachingJobs;
}

const bodyOf = (request: FastifyRequest) =>
  (typeof request.body === 'object' && request.body !== null ? request.body : {}) as Record<string, unknown>;

/** The learner profile: the map built from the account's evidence, its consolidation (a tutor job) and the user's statements. */
export const profileRoutes: FastifyPluginAsync<ProfileRoutesOptions> = async (app, { store, jobs }) => {
  app.addHook('onRequest', app.requireUser);

  const dataOf = (request: FastifyRequest) => {
    const userId = request.user!.user_id;
    const data = store.dataOf(userId);
    settleTeaching(app, jobs, userId, data);
    return data;
  };

  app.get('/map', async (request) => profileMap(request.user!.name, dataOf(request).memories));

  // One consolidation at a time; the same idempotency key always answers the job it started.
  app.post('/consolidate', async (request, reply) => {
    const key = bodyOf(request).idempotency_key;
    if (typeof key !== 'string' || key.trim() === '' || key.length > 200) {
      return reply.code(422).send({ detail: 'Requisição inválida: idempotency_key deve ser um texto não vazio.' });
    }
    const data = dataOf(request);
    const running = data.teaching.jobs.find((job) => job.id === data.memories.pending_job && job.status === 'RUNNING');
    const { job, repeated } =
      running && running.idempotency_key !== key
        ? { job: running, repeated: true }
        : jobs.start(data.teaching, CONSOLIDATION_KIND, { idempotencyKey: key }, app.clock.now());
    if (!repeated) {
      data.memories.pending_job = job.id;
      app.events.publish(request.user!.user_id, 'TEACHING', 'STARTED', { job_id: job.id, kind: job.kind });
    }
    return reply.code(202).send({ id: job.id, status: job.status });
  });

  app.post('/settings', async (request, reply) => {
    const { automatic } = bodyOf(request);
    if (typeof automatic !== 'boolean') {
      return reply.code(422).send({ detail: 'Requisição inválida: automatic deve ser verdadeiro ou falso.' });
    }
    dataOf(request).memories.automatic = automatic;
    app.events.publish(request.user!.user_id, 'PROFILE', 'SETTINGS_CHANGED', { automatic });
    return { automatic };
  });

  // A statement of the user's own: kept as a confirmed preference unless it discloses a secret.
  app.post('/confirm', async (request, reply) => {
    const checked = checkText(bodyOf(request).text, 'text');
    if (!checked.ok) return reply.code(422).send({ detail: checked.detail });
    const { memories } = dataOf(request);
    const now = app.clock.now();
    const decision = decide(checked.value);
    const sensitive = decision.event === 'BLOCKED_SENSITIVE';
    const kept = sensitive
      ? decision
      : { ...decision, event: 'WRITTEN' as const, persist: true, reason: 'confirmado por você' };
    memories.audit.push(auditEvent(kept, 'preference', now));
    if (sensitive) return reply.code(422).send({ detail: blockedDetail(decision) });
    const record = newMemory(checked.value, { memory_type: 'preference', user_confirmed: true }, now);
    memories.records.push(record);
    memories.outdated = true;
    app.events.publish(request.user!.user_id, 'MEMORY', 'WRITTEN', { memory_id: record.id, change: 'created' });
    return reply.code(201).send({ id: record.id });
  });
};
