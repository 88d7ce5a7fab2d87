import { randomUUID } from 'node:crypto';
import { requireOwnAccount } from '../auth-guard.ts';
import type { FastifyPluginAsync, FastifyReply, FastifyRequest } from 'fastify';
import type { Store } from '../state.ts';
import { canMove, checkPlan, checkStatusChange, isRunning, planWish, WISH_STATUSES, type Wish } from '../wishes.ts';

export interface WishRoutesOptions {
  store: Store;
}

export const WISH_NOT_FOUND = 'Desejo não encontrado.';

type UserParams = { user: string };
type WishParams = UserParams & { id: string };

const STATUS_LABELS: Record<Wish['status'], string> = {
  ACTIVE: 'ativo',
  PAUSED: 'pausado',
  COMPLETED: 'concluído',
  ABANDONED: 'abandonado',
};

/**
 * The player's wishes, mounted at the API root because planning lives apart:
 * reads and status changes under /game/wishes/{user}, planning at /wishes/plan.
 * Planning and deleting write the account's recurring quests too.
 */
export const wishRoutes: FastifyPluginAsync<WishRoutesOptions> = async (app, { store }) => {
  app.addHook('onRequest', app.requireUser);
  app.addHook('onRequest', requireOwnAccount);

  const gameOf = (request: FastifyRequest) => store.dataOf(request.user!.user_id).game;
  const findWish = (request: FastifyRequest<{ Params: WishParams }>) =>
    gameOf(request).wishes.find((wish) => wish.id === request.params.id);
  const linkedQuests = (request: FastifyRequest, wish: Wish) => {
    const { recurring } = gameOf(request);
    return wish.quest_ids.flatMap((id) => recurring.filter((quest) => quest.id === id));
  };
  const notFound = (reply: FastifyReply) => reply.code(404).send({ detail: WISH_NOT_FOUND });

  app.get<{ Params: UserParams; Querystring: { status?: string } }>('/game/wishes/:user', async (request, reply) => {
    const { status } = request.query;
    if (status !== undefined && !(WISH_STATUSES as readonly string[]).includes(status)) {
      return reply.code(422).send({ detail: `Status inválido: ${status}.` });
    }
    return gameOf(request).wishes.filter((wish) => status === undefined || wish.status === status);
  });

  app.get<{ Params: WishParams }>('/game/wishes/:user/:id/quests', async (request, reply) => {
    const wish = findWish(request);
    return wish ? linkedQuests(request, wish) : notFound(reply);
  });

  app.post('/wishes/plan', async (request, reply) => {
    const checked = checkPlan(request.body);
    if (!checked.ok) return reply.code(422).send({ detail: checked.detail });
    const game = gameOf(request);
    const { wish, quests } = planWish(checked.value, app.clock.now(), () => randomUUID().slice(0, 8));
    game.recurring.push(...quests);
    game.wishes.push(wish);
    const user = request.user!.user_id;
    app.events.publish(user, 'WISH', 'PLANNED', { wish_id: wish.id, title: wish.title });
    app.events.publish(user, 'QUEST', 'RECURRING_CREATED', { quest_ids: wish.quest_ids, wish_id: wish.id });
    return reply.code(201).send({ wish, quests });
  });

  // Pausing, resuming or completing a wish does the same to its linked quests that still run.
  app.put<{ Params: WishParams }>('/game/wishes/:user/:id', async (request, reply) => {
    const checked = checkStatusChange(request.body);
    if (!checked.ok) return reply.code(422).send({ detail: checked.detail });
    const wish = findWish(request);
    if (!wish) return notFound(reply);
    const status = checked.value;
    if (!canMove(wish.status, status)) {
      return reply
        .code(409)
        .send({ detail: `Um desejo ${STATUS_LABELS[wish.status]} não pode passar a ${STATUS_LABELS[status]}.` });
    }
    const changed = status === wish.status ? [] : linkedQuests(request, wish).filter(isRunning);
    wish.status = status;
    for (const quest of changed) quest.status = status;
    const user = request.user!.user_id;
    app.events.publish(user, 'WISH', 'STATUS_CHANGED', { wish_id: wish.id, status });
    if (changed.length > 0) {
      app.events.publish(user, 'QUEST', 'RECURRING_STATUS_CHANGED', {
        quest_ids: changed.map((quest) => quest.id),
        status,
      });
    }
    return wish;
  });

  // Deleting a wish cancels its linked quests that still run; ended ones keep their status.
  app.delete<{ Params: WishParams }>('/game/wishes/:user/:id', async (request, reply) => {
    const wish = findWish(request);
    if (!wish) return notFound(reply);
    const game = gameOf(request);
    const cancelled = linkedQuests(request, wish).filter(isRunning);
    for (const quest of cancelled) quest.status = 'CANCELLED';
    game.wishes = game.wishes.filter((kept) => kept !== wish);
    const user = request.user!.user_id;
    app.events.publish(user, 'WISH', 'DELETED', { wish_id: wish.id });
    if (cancelled.length > 0) {
      app.events.publish(user, 'QUEST', 'RECURRING_CANCELLED', { quest_ids: cancelled.map((quest) => quest.id) });
    }
    return reply.code(204).send();
  });
};
