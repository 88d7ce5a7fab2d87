import type { FastifyPluginAsync, FastifyReply, FastifyRequest } from 'fastify';
import { OTHER_ACCOUNT } from '../auth-guard.ts';
import {
  auditEvent,
  contextPackPreview,
  decide,
  memoryAudit,
  memoryTypeOf,
  searchMemories,
  type MemoryRecord,
} from '../memories.ts';
import { blockedDetail, checkText, checkWhole } from '../memory-requests.ts';
import type { Store } from '../state.ts';

export interface MemoryRoutesOptions {
  store: Store;
}

export const MEMORY_NOT_FOUND = 'Memória não encontrada.';

const bodyOf = (request: FastifyRequest) =>
  (typeof request.body === 'object' && request.body !== null && !Array.isArray(request.body)
    ? request.body
    : {}) as Record<string, unknown>;

/**
 * The account's memories: the list and the audit name the user in the path
 * (another user's id answers 403); a memory id is looked up among the signed-in
 * account's memories only. Every change publishes MEMORY / WRITTEN and marks
 * the profile's summary outdated.
 */
export const memoryRoutes: FastifyPluginAsync<MemoryRoutesOptions> = async (app, { store }) => {
  app.addHook('onRequest', app.requireUser);

  const memoriesOf = (request: FastifyRequest) => store.dataOf(request.user!.user_id).memories;
  const otherAccount = (request: FastifyRequest, userId: unknown) => userId !== request.user!.user_id;
  const forbidden = (reply: FastifyReply) => reply.code(403).send({ detail: OTHER_ACCOUNT });
  const changed = (request: FastifyRequest, record: MemoryRecord, change: string) => {
    memoriesOf(request).outdated = true;
    app.events.publish(request.user!.user_id, 'MEMORY', 'WRITTEN', { memory_id: record.id, change });
  };

  app.get<{ Params: { id: string } }>('/:id', async (request, reply) => {
    if (otherAccount(request, request.params.id)) return forbidden(reply);
    return { results: memoriesOf(request).records };
  });

  app.get<{ Params: { user: string }; Querystring: { days?: string; limit?: string } }>(
    '/audit/:user',
    async (request, reply) => {
      if (otherAccount(request, request.params.user)) return forbidden(reply);
      const days = checkWhole(request.query.days, 'days', 1, 90, 7);
      if (!days.ok) return reply.code(422).send({ detail: days.detail });
      const limit = checkWhole(request.query.limit, 'limit', 1, 1000, 300);
      if (!limit.ok) return reply.code(422).send({ detail: limit.detail });
      return memoryAudit(memoriesOf(request).audit, days.value, limit.value, app.clock.now());
    },
  );

  app.post('/search', async (request, reply) => {
    const { query, user_id: userId, top_k: topK } = bodyOf(request);
    if (userId !== undefined && otherAccount(request, userId)) return forbidden(reply);
    if (typeof query !== 'string' || query.trim() === '') {
      return reply.code(422).send({ detail: 'Requisição inválida: query deve ser um texto não vazio.' });
    }
    const top = checkWhole(topK, 'top_k', 1, 100, 10);
    if (!top.ok) return reply.code(422).send({ detail: top.detail });
    return { results: searchMemories(memoriesOf(request).records, query, top.value) };
  });

  // The policy's decision on a text, without writing anything.
  app.post('/why', async (request, reply) => {
    const { text, metadata } = bodyOf(request);
    if (typeof text !== 'string' || text.trim() === '') {
      return reply.code(422).send({ detail: 'Requisição inválida: text deve ser um texto não vazio.' });
    }
    if (metadata !== undefined && (typeof metadata !== 'object' || metadata === null || Array.isArray(metadata))) {
      return reply.code(422).send({ detail: 'Requisição inválida: metadata deve ser um objeto.' });
    }
    const chosen = memoryTypeOf({ metadata: (metadata ?? {}) as MemoryRecord['metadata'] });
    const type = chosen === 'unknown' ? 'conversation' : chosen;
    const decision = decide(text);
    return {
      persist: decision.persist,
      event: decision.event,
      reason: decision.reason,
      sensitive_match: decision.sensitive_match,
      context_pack_preview: contextPackPreview(text, type, decision),
    };
  });

  // A correction by the user: the text and metadata change, the memory counts as confirmed.
  app.put<{ Params: { id: string } }>('/:id', async (request, reply) => {
    const memories = memoriesOf(request);
    const record = memories.records.find((candidate) => candidate.id === request.params.id);
    if (!record) return reply.code(404).send({ detail: MEMORY_NOT_FOUND });
    const { data, metadata } = bodyOf(request);
    const checked = checkText(data, 'data');
    if (!checked.ok) return reply.code(422).send({ detail: checked.detail });
    if (metadata !== undefined && (typeof metadata !== 'object' || metadata === null || Array.isArray(metadata))) {
      return reply.code(422).send({ detail: 'Requisição inválida: metadata deve ser um objeto.' });
    }
    const now = app.clock.now();
    const decision = decide(checked.value);
    const type = memoryTypeOf(record);
    if (decision.event === 'BLOCKED_SENSITIVE') {
      memories.audit.push(auditEvent(decision, type, now));
      return reply.code(422).send({ detail: blockedDetail(decision) });
    }
    memories.audit.push(
      auditEvent({ ...decision, event: 'WRITTEN', persist: true, reason: 'corrigida por você' }, type, now),
    );
    record.memory = checked.value;
    record.metadata = { ...record.metadata, ...(metadata as Record<string, unknown> | undefined) };
    record.updated_at = now.toISOString();
    changed(request, record, 'updated');
    return record;
  });

  app.delete<{ Params: { id: string } }>('/:id', async (request, reply) => {
    const memories = memoriesOf(request);
    const index = memories.records.findIndex((candidate) => candidate.id === request.params.id);
    if (index < 0) return reply.code(404).send({ detail: MEMORY_NOT_FOUND });
    const [record] = memories.records.splice(index, 1);
    changed(request, record!, 'deleted');
    return reply.code(204).send();
  });
};
