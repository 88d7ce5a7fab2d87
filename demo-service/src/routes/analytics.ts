import type { FastifyPluginAsync } from 'fastify';
import { analyticsSummary } from '../analytics.ts';
import { downloadDays, downloadMetrics } from '../download-metrics.ts';
import type { Store } from '../state.ts';

export interface AnalyticsRoutesOptions {
  store: Store;
}

export const DOWNLOADS_FORBIDDEN = 'Os números de download são só para a equipe.';

/** /analytics: the progress summary of the signed-in account, and the app download figures for operators. */
export const analyticsRoutes: FastifyPluginAsync<AnalyticsRoutesOptions> = async (app, { store }) => {
  app.addHook('onRequest', app.requireUser);

  app.get('/summary', async (request) => analyticsSummary(store.dataOf(request.user!.user_id), app.clock.now()));

  app.get<{ Querystring: { days?: string } }>('/downloads', async (request, reply) => {
    // Operators are the accounts given console capabilities.
    if (request.user!.capabilities.length === 0) return reply.code(403).send({ detail: DOWNLOADS_FORBIDDEN });
    const days = downloadDays(request.query.days);
    if (days === undefined) return reply.code(422).send({ detail: 'Período inválido: use de 1 a 365 dias.' });
    return downloadMetrics(app.clock.now(), days);
  });
};
