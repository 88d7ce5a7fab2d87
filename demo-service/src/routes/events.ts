import type { FastifyPluginAsync } from 'fastify';
import { SESSION_EXPIRED } from '../auth-guard.ts';
import type { Store } from '../state.ts';
import { sseFrame, type StreamHub } from '../streams.ts';

export interface EventsRoutesOptions {
  store: Store;
  hub: StreamHub;
}

export const STREAM_UNAVAILABLE = 'Canal de eventos indisponível.';

/**
 * /events/stream?token=: the change notices of the token's user as server-sent
 * events. The token travels in the query because an EventSource cannot send
 * headers; it is never logged. A token the service does not know gets one
 * "auth-expired" message and the end of the stream.
 */
export const eventsRoutes: FastifyPluginAsync<EventsRoutesOptions> = async (app, { store, hub }) => {
  app.get<{ Querystring: { token?: string } }>('/stream', async (request, reply) => {
    if (hub.refusing) return reply.code(503).send({ detail: STREAM_UNAVAILABLE });
    const token = typeof request.query.token === 'string' ? request.query.token : '';
    const account = token === '' ? undefined : store.accountForToken(token);

    reply.hijack();
    const raw = reply.raw;
    // CORS headers were set on the reply by the hooks; the raw answer must carry them too.
    const headers: Record<string, string | string[] | number> = {};
    for (const [name, value] of Object.entries(reply.getHeaders())) if (value !== undefined) headers[name] = value;
    raw.writeHead(200, {
      ...headers,
      'content-type': 'text/event-stream; charset=utf-8',
      'cache-control': 'no-cache, no-transform',
      connection: 'keep-alive',
    });
    if (!account) {
      raw.end(sseFrame(JSON.stringify({ detail: SESSION_EXPIRED }), 'auth-expired'));
      return;
    }
    hub.attach(account.user_id, raw);
  });
};
