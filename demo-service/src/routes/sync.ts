import type { FastifyPluginAsync } from "fastify";

/**
 * /sync: asks the service to pull fresh data from its sources. The demo has
 * none, so it only tells every open page of the user to reload.
 */
export const syncRoutes: FastifyPluginAsync = async (app) => {
  app.post<{ Querystring: { force?: string } }>("/", { onRequest: app.requireUser }, async (request, reply) => {
    const forced = request.query.force === "true";
    const syncedAt = app.clock.now().toISOString();
    app.events.publish(request.user!.user_id, "SYNC", "COMPLETED", { forced });
    return reply.code(202).send({ status: "accepted", forced, synced_at: syncedAt });
  });
};
