import { randomBytes } from 'node:crypto';
import type { FastifyPluginAsync, FastifyReply, FastifyRequest } from 'fastify';
import {
  accessView,
  checkAccessChange,
  checkDecision,
  checkNewAccess,
  issueAccess,
  redirectWith,
} from '../integrations.ts';
import type { Store } from '../state.ts';

export interface IntegrationRoutesOptions {
  store: Store;
}

export const ACCESS_NOT_FOUND = 'Acesso não encontrado.';
export const REQUEST_NOT_FOUND = 'Pedido de autorização não encontrado.';
export const REQUEST_DECIDED = 'Este pedido de autorização já foi respondido.';
export const REQUEST_EXPIRED = 'Este pedido de autorização expirou. Peça um novo ao agente.';

type IdParams = { id: string };

/** /integrations: the account's agent keys and the consent requests waiting for it. */
export const integrationRoutes: FastifyPluginAsync<IntegrationRoutesOptions> = async (app, { store }) => {
  app.addHook('onRequest', app.requireUser);
  const state = () => store.state.integrations;
  const userOf = (request: FastifyRequest) => request.user!.user_id;
  const publish = (request: FastifyRequest, event: string, metadata: Record<string, unknown>) =>
    app.events.publish(userOf(request), 'INTEGRATION', event, metadata);
  const ownAccess = (request: FastifyRequest<{ Params: IdParams }>) =>
    state().accesses.find((record) => record.id === request.params.id && record.user_id === userOf(request));

  app.get('/mcp/config', async (request) => ({ url: `${request.protocol}://${request.host}/mcp` }));

  app.get('/mcp', async (request) => {
    const now = app.clock.now();
    return state()
      .accesses.filter((record) => record.user_id === userOf(request))
      .map((record) => accessView(record, now));
  });

  app.post('/mcp', async (request, reply) => {
    const checked = checkNewAccess(request.body);
    if (!checked.ok) return reply.code(422).send({ detail: checked.detail });
    const { record, key } = issueAccess({ user_id: userOf(request), ...checked.value }, app.clock.now());
    state().accesses.push(record);
    publish(request, 'ACCESS_CREATED', { access_id: record.id });
    return reply.code(201).send({ ...accessView(record, app.clock.now()), token: key });
  });

  app.patch<{ Params: IdParams }>('/mcp/:id', async (request, reply) => {
    const record = ownAccess(request);
    if (!record) return reply.code(404).send({ detail: ACCESS_NOT_FOUND });
    if (record.revoked_at !== null) return reply.code(409).send({ detail: 'Este acesso foi revogado.' });
    const checked = checkAccessChange(request.body);
    if (!checked.ok) return reply.code(422).send({ detail: checked.detail });
    record.name = checked.value.name;
    record.scopes = checked.value.scopes;
    publish(request, 'ACCESS_UPDATED', { access_id: record.id });
    return reply.code(204).send();
  });

  app.delete<{ Params: IdParams }>('/mcp/:id', async (request, reply) => {
    const record = ownAccess(request);
    if (!record) return reply.code(404).send({ detail: ACCESS_NOT_FOUND });
    record.revoked_at ??= app.clock.now().toISOString();
    publish(request, 'ACCESS_REVOKED', { access_id: record.id });
    return reply.code(204).send();
  });

  /** The request when it is this user's and still open; otherwise the refusal has been sent. */
  const openRequest = (request: FastifyRequest<{ Params: IdParams }>, reply: FastifyReply) => {
    const pending = state().requests.get(request.params.id);
    // Another account's request is not there for this one.
    if (!pending || pending.user_id !== userOf(request)) {
      void reply.code(404).send({ detail: REQUEST_NOT_FOUND });
      return undefined;
    }
    if (pending.decided) {
      void reply.code(409).send({ detail: REQUEST_DECIDED });
      return undefined;
    }
    if (Date.parse(pending.expires_at) <= app.clock.now().getTime()) {
      void reply.code(410).send({ detail: REQUEST_EXPIRED });
      return undefined;
    }
    return pending;
  };

  app.get<{ Params: IdParams }>('/mcp/oauth/requests/:id', async (request, reply) => {
    const pending = openRequest(request, reply);
    if (!pending) return reply;
    return { client_name: pending.client_name, redirect_uri: pending.redirect_uri, scopes: pending.scopes };
  });

  app.post<{ Params: IdParams }>('/mcp/oauth/requests/:id/decision', async (request, reply) => {
    const pending = openRequest(request, reply);
    if (!pending) return reply;
    const checked = checkDecision(request.body, pending.scopes);
    if (!checked.ok) return reply.code(422).send({ detail: checked.detail });
    pending.decided = true;
    if (!checked.value.approve) {
      publish(request, 'OAUTH_DENIED', { request_id: pending.id });
      return { redirect_url: redirectWith(pending.redirect_uri, { error: 'access_denied', state: pending.state }) };
    }
    const { record } = issueAccess(
      { user_id: userOf(request), name: pending.client_name.slice(0, 100) || 'Agente', ...checked.value },
      app.clock.now(),
    );
    state().accesses.push(record);
    publish(request, 'OAUTH_APPROVED', { request_id: pending.id, access_id: record.id });
    const code = randomBytes(16).toString('base64url');
    return { redirect_url: redirectWith(pending.redirect_uri, { code, state: pending.state }) };
  });
};
