import type { FastifyPluginAsync } from 'fastify';

/** /admin: the console. The demo grants console capabilities only to accounts given some. */
export const adminRoutes: FastifyPluginAsync = async (app) => {
  app.addHook('onRequest', app.requireUser);
  app.get('/access', async (request) => ({ capabilities: [...request.user!.capabilities] }));
};
