import { requireOwnAccount } from '../auth-guard.ts';
import type { FastifyPluginAsync, FastifyReply, FastifyRequest } from 'fastify';
import { type ExpLogEntry, questAsOf } from '../game-records.ts';
import type { Store } from '../state.ts';
import { type Issue, validatePointsDistribution } from '../validation.ts';

export interface GameRoutesOptions {
  store: Store;
}

export const DEFAULT_EXP_LIMIT = 15;
export const MAX_EXP_LIMIT = 200;
/** Energy maximum gained per point put in FOR. */
export const STAMINA_PER_FOR = 5;

type UserParams = { user: string };

/** A calendar date written YYYY-MM-DD that exists (no 31 of April). */
export function isCalendarDate(text: string): boolean {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(text)) return false;
  const day = new Date(`${text}T00:00:00Z`);
  return !Number.isNaN(day.getTime()) && day.toISOString().slice(0, 10) === text;
}

/** The points log size asked for: absent gives the default, a number outside 1..200 is brought inside. */
export function expLimit(raw: string | undefined): number | undefined {
  if (raw === undefined || raw === '') return DEFAULT_EXP_LIMIT;
  if (!/^[+-]?\d+$/.test(raw.trim())) return undefined;
  return Math.min(MAX_EXP_LIMIT, Math.max(1, Number.parseInt(raw, 10)));
}

/** The log newest first; of two entries stamped alike, the one stored later counts as newer. */
export function newestFirst(log: ExpLogEntry[]): ExpLogEntry[] {
  return log
    .map((entry, index) => ({ entry, index, time: Date.parse(entry.created_at) }))
    .sort((a, b) => b.time - a.time || b.index - a.index)
    .map(({ entry }) => entry);
}

const invalid = (reply: FastifyReply, issues: Issue[]) => reply.code(422).send({ detail: issues });

/**
 * /game: the player's profile and records as the Hoje page reads them and
 * the distribution of attribute points (focus sessions: routes/pomodoro.ts).
 * Every path that names a user must name the signed-in one.
 */
export const gameRoutes: FastifyPluginAsync<GameRoutesOptions> = async (app, { store }) => {
  app.addHook('onRequest', app.requireUser);
  app.addHook('onRequest', requireOwnAccount);

  const gameOf = (request: FastifyRequest) => store.dataOf(request.user!.user_id).game;

  app.get<{ Params: UserParams }>('/profile/:user', async (request) => gameOf(request).profile);
  app.get<{ Params: UserParams }>('/penalties/:user', async (request) => gameOf(request).penalties);
  app.get<{ Params: UserParams }>('/skills/:user', async (request) => gameOf(request).skills);
  app.get<{ Params: UserParams }>('/shadows/:user', async (request) => gameOf(request).shadows);
  app.get<{ Params: UserParams }>('/missions/:user', async (request) => gameOf(request).missions);

  app.get<{ Params: UserParams; Querystring: { status?: string } }>('/recurring/:user', async (request) => {
    const { status } = request.query;
    return gameOf(request).recurring.filter((quest) => status === undefined || quest.status === status);
  });

  app.get<{ Params: UserParams; Querystring: { status?: string } }>('/quests/:user', async (request) => {
    const { status } = request.query;
    const now = app.clock.now();
    return gameOf(request)
      .quests.filter((quest) => status === undefined || quest.status === status)
      .map((quest) => questAsOf(quest, now));
  });

  app.get<{ Params: UserParams & { date: string } }>('/daily/:user/:date', async (request, reply) => {
    const { date } = request.params;
    if (!isCalendarDate(date)) {
      return invalid(reply, [
        {
          loc: ['path', 'date'],
          msg: `Data inválida: ${date}. Use o formato AAAA-MM-DD.`,
          type: 'date_from_datetime_parsing',
        },
      ]);
    }
    return gameOf(request).daily[date] ?? { target_met: false, cards_completed: 0 };
  });

  app.get<{ Params: UserParams; Querystring: { limit?: string } }>('/exp/:user', async (request, reply) => {
    const limit = expLimit(request.query.limit);
    if (limit === undefined) {
      return invalid(reply, [
        { loc: ['query', 'limit'], msg: 'O limite deve ser um número inteiro.', type: 'int_parsing' },
      ]);
    }
    return newestFirst(gameOf(request).exp_log).slice(0, limit);
  });

  // Spends unspent attribute points; FOR also raises the energy maximum, as the interface tells the player.
  app.post<{ Params: UserParams }>('/distribute-points/:user', async (request, reply) => {
    const checked = validatePointsDistribution(request.body);
    if (!checked.ok) return invalid(reply, checked.issues);
    const points = checked.value;
    const profile = gameOf(request).profile;
    const total = Object.values(points).reduce((sum, count) => sum + count, 0);
    if (total > profile.unspent_points) {
      const available = profile.unspent_points;
      return reply.code(422).send({
        detail: `Pontos insuficientes: ${total} pedidos, ${available} ${available === 1 ? 'disponível' : 'disponíveis'}.`,
      });
    }
    for (const [code, count] of Object.entries(points) as Array<[keyof typeof profile.attributes, number]>) {
      profile.attributes[code] += count;
    }
    if (points.FOR !== undefined && profile.stamina_max !== null) profile.stamina_max += STAMINA_PER_FOR * points.FOR;
    profile.unspent_points -= total;
    app.events.publish(request.user!.user_id, 'EXP', 'POINTS_DISTRIBUTED', {
      points,
      unspent_points: profile.unspent_points,
    });
    return profile;
  });
};
