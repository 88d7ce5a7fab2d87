import type { FastifyPluginAsync } from 'fastify';
import { openOAuthRequest } from '../integrations.ts';
import type { Store } from '../state.ts';

export interface ConsoleControlsOptions {
  store: Store;
}

/** Test controls for the integrations and the console, under /__test. */
export const consoleTestControls: FastifyPluginAsync<ConsoleControlsOptions> = async (app, { store }) => {
  // A consent request waiting for one account's answer.
  app.post<{
    Body: {
      user_id: string;
      id?: string;
      client_name?: string;
      redirect_uri?: string;
      scopes?: string[];
      ttl_ms?: number;
    };
  }>(
    '/integrations/oauth-requests',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          required: ['user_id'],
          properties: {
            user_id: { type: 'string', minLength: 1 },
            id: { type: 'string', minLength: 1 },
            client_name: { type: 'string' },
            redirect_uri: { type: 'string', minLength: 1 },
            scopes: { type: 'array', items: { type: 'string' } },
            ttl_ms: { type: 'integer', minimum: 1 },
          },
        },
      },
    },
    async (request, reply) => {
      const record = openOAuthRequest(store.state.integrations, request.body, app.clock.now());
      return reply.code(201).send({ id: record.id, state: record.state });
    },
  );

  // The key records the service keeps, to check that no key is stored in the clear.
  app.get('/integrations/accesses', async () => store.state.integrations.accesses);

  // The next account deletion ends ERROR, with this message or none.
  app.post<{ Body: { message?: string | null } }>(
    '/admin/fail-next-delete',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          properties: { message: { type: ['string', 'null'] } },
        },
      },
    },
    async (request, reply) => {
      store.state.console.failNextDelete = { message: request.body.message ?? null };
      return reply.code(204).send();
    },
  );

  // Configuration activations answer registry_state "pending" (true) or "synced".
  app.post<{ Body: { pending: boolean } }>(
    '/admin/activation-pending',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          required: ['pending'],
          properties: { pending: { type: 'boolean' } },
        },
      },
    },
    async (request, reply) => {
      store.state.console.activationPending = request.body.pending;
      return reply.code(204).send();
    },
  );
};
