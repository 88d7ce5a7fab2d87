import type { FastifyPluginAsync } from 'fastify';
import type { Store } from '../state.ts';

export interface SyncRoutesOptions {
  store: Store;
}

/**
 * /sync: asks the service to pull fresh data from its sources. The demo has
 * none, so it notes the time in the account's data and tells every open page
 * of the user to reload.
 */
export const syncRoutes: FastifyPluginAsync<SyncRoutesOptions> = async (app, { store }) => {
  app.post<{ Querystring: { force?: string } }>('/', { onRequest: app.requireUser }, async (request, reply) => {
    const user = request.user!;
    const forced = request.query.force === 'true';
    const syncedAt = app.clock.now().toISOString();
    store.dataOf(user.user_id).sync.last_synced_at = syncedAt;
    app.events.publish(user.user_id, 'SYNC', 'COMPLETED', { forced });
    return reply.code(202).send({ status: 'accepted', forced, synced_at: syncedAt });
  });
};
