import { randomUUID } from 'node:crypto';
import type { FastifyPluginAsync, FastifyReply, FastifyRequest } from 'fastify';
import type { BoardCard } from '../account-data.ts';
import { CREATION_COST, DONE, findCard, findColumn, labelNamed, putOnTop, takeCard } from '../board.ts';
import { checkCardChange, checkLabelName, checkMove, checkNewCard } from '../board-requests.ts';
import { boardStats, rewardCompletion } from '../card-rewards.ts';
import type { Store } from '../state.ts';

export interface BoardRoutesOptions {
  store: Store;
}

export const CARD_NOT_FOUND = 'Tarefa não encontrada.';

type CardParams = { id: string };

const shortId = () => randomUUID().slice(0, 8);

/**
 * /board: the signed-in user's board, its labels and figures, and every card
 * operation. Creating spends energy from the game profile; reaching Done
 * rewards the card once. Each write publishes what changed, so open pages
 * (the board, Hoje) reload.
 */
export const boardRoutes: FastifyPluginAsync<BoardRoutesOptions> = async (app, { store }) => {
  app.addHook('onRequest', app.requireUser);

  const dataOf = (request: FastifyRequest) => store.dataOf(request.user!.user_id);
  const publish = (request: FastifyRequest, type: string, event: string, metadata: Record<string, unknown>) =>
    app.events.publish(request.user!.user_id, type, event, metadata);
  const invalid = (reply: FastifyReply, detail: string) => reply.code(422).send({ detail });
  const notFound = (reply: FastifyReply) => reply.code(404).send({ detail: CARD_NOT_FOUND });
  const cardEvent = (card: BoardCard) => ({ card_id: card.id, name: card.title, list: card.list });

  app.get('/', async (request) => {
    const { columns, can_finalize_sprint: canFinalize } = dataOf(request).board;
    return { columns, can_finalize_sprint: canFinalize };
  });

  app.get('/labels', async (request) => dataOf(request).board.labels);

  app.get('/stats', async (request) => boardStats(dataOf(request), app.clock.now()));

  app.post('/cards', async (request, reply) => {
    const data = dataOf(request);
    const checked = checkNewCard(request.body, data.board);
    if (!checked.ok) return invalid(reply, checked.detail);
    const { title, difficulty, list } = checked.value;
    const profile = data.game.profile;
    const needed = CREATION_COST[difficulty];
    // An account without an energy record is not charged: there is nothing to check against.
    const charged = profile.stamina_current !== null;
    if (profile.stamina_current !== null) {
      if (profile.stamina_current < needed) {
        const available = profile.stamina_current;
        return reply.code(409).send({
          detail: {
            reason: 'stamina_insufficient',
            needed,
            stamina_current: available,
            message: `Energia insuficiente: a tarefa custa ${needed} e há ${available}.`,
          },
        });
      }
      profile.stamina_current -= needed;
    }
    const card: BoardCard = {
      id: `card-${shortId()}`,
      title,
      difficulty,
      desc: '',
      due: null,
      due_complete: false,
      labels: [],
      list,
      minutes: 0,
    };
    putOnTop(data.board, card, findColumn(data.board, list)!);
    publish(request, 'CARD', 'CREATED', { ...cardEvent(card), difficulty });
    if (charged) publish(request, 'STAMINA', 'SPENT', { amount: needed, stamina_current: profile.stamina_current });
    return reply.code(201).send({ card, stamina_current: profile.stamina_current });
  });

  app.post<{ Params: CardParams }>('/cards/:id/move', async (request, reply) => {
    const data = dataOf(request);
    const checked = checkMove(request.body, data.board);
    if (!checked.ok) return invalid(reply, checked.detail);
    const place = findCard(data.board, request.params.id);
    if (!place) return notFound(reply);
    const { card, column: from } = place;
    putOnTop(data.board, card, findColumn(data.board, checked.value.list)!);
    const move = { ...cardEvent(card), from: from.name, to: card.list, source: checked.value.source };
    if (card.list !== DONE || from.name === DONE) {
      publish(request, 'CARD', 'MOVED', move);
      return card;
    }
    const now = app.clock.now();
    const reward = rewardCompletion(data, card, now, () => `exp-${shortId()}`);
    publish(request, 'CARD', 'COMPLETED', { ...move, exp: reward?.points ?? 0 });
    if (reward) {
      const detail = reward.entry.source_detail;
      publish(request, 'EXP', 'GAINED', { amount: reward.points, card_id: card.id, source_detail: detail });
      for (const level of reward.levels) publish(request, 'LEVEL', 'UP', { level, to: level });
    }
    return card;
  });

  app.patch<{ Params: CardParams }>('/cards/:id', async (request, reply) => {
    const checked = checkCardChange(request.body);
    if (!checked.ok) return invalid(reply, checked.detail);
    const place = findCard(dataOf(request).board, request.params.id);
    if (!place) return notFound(reply);
    const { card } = place;
    Object.assign(card, checked.value);
    publish(request, 'CARD', 'UPDATED', { ...cardEvent(card), fields: Object.keys(checked.value) });
    return card;
  });

  app.post<{ Params: CardParams }>('/cards/:id/labels', async (request, reply) => {
    const checked = checkLabelName(request.body);
    if (!checked.ok) return invalid(reply, checked.detail);
    const { board } = dataOf(request);
    const place = findCard(board, request.params.id);
    if (!place) return notFound(reply);
    const { label, created } = labelNamed(board, checked.value, () => `lbl-${shortId()}`);
    if (created) publish(request, 'LABEL', 'CREATED', { label_id: label.id, name: label.name, color: label.color });
    if (!place.card.labels.some((held) => held.id === label.id)) {
      place.card.labels.push({ ...label });
      publish(request, 'CARD', 'LABEL_ADDED', { ...cardEvent(place.card), label_id: label.id });
    }
    return { label_id: label.id };
  });

  // Removing a label the card does not carry changes nothing and is not an error.
  app.delete<{ Params: CardParams & { labelId: string } }>('/cards/:id/labels/:labelId', async (request, reply) => {
    const place = findCard(dataOf(request).board, request.params.id);
    if (!place) return notFound(reply);
    const { card } = place;
    const kept = card.labels.filter((label) => label.id !== request.params.labelId);
    if (kept.length !== card.labels.length) {
      card.labels = kept;
      publish(request, 'CARD', 'LABEL_REMOVED', { ...cardEvent(card), label_id: request.params.labelId });
    }
    return reply.code(204).send();
  });

  // Archiving takes the card off the board; the mirrored board keeps it, and so does the account's record.
  app.delete<{ Params: CardParams }>('/cards/:id', async (request, reply) => {
    const { board } = dataOf(request);
    const place = findCard(board, request.params.id);
    if (!place) return notFound(reply);
    takeCard(board, place.card.id);
    board.archived.push(place.card);
    publish(request, 'CARD', 'ARCHIVED', cardEvent(place.card));
    return reply.code(204).send();
  });
};
