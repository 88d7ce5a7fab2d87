import { randomUUID } from 'node:crypto';
import type { FastifyPluginAsync, FastifyReply, FastifyRequest } from 'fastify';
import type { AccountData, BoardCard, BoardColumn } from '../account-data.ts';
import { CREATION_COST, DONE, findCard, findColumn, labelKey, labelNamed, putOnTop, takeCard } from '../board.ts';
import { bulkFailsFor } from '../board-bulk.ts';
import {
  checkBulk,
  checkCardChange,
  checkLabelName,
  checkMove,
  checkNewCard,
  type BulkChange,
  type CardChange,
  type MoveSource,
} from '../board-requests.ts';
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
 * (the board, Hoje) reload. A bulk request applies one of the single-card
 * changes to each card it names.
 */
export const boardRoutes: FastifyPluginAsync<BoardRoutesOptions> = async (app, { store }) => {
  app.addHook('onRequest', app.requireUser);

  const dataOf = (request: FastifyRequest) => store.dataOf(request.user!.user_id);
  const publish = (request: FastifyRequest, type: string, event: string, metadata: Record<string, unknown>) =>
    app.events.publish(request.user!.user_id, type, event, metadata);
  const invalid = (reply: FastifyReply, detail: string) => reply.code(422).send({ detail });
  const notFound = (reply: FastifyReply) => reply.code(404).send({ detail: CARD_NOT_FOUND });
  const cardEvent = (card: BoardCard) => ({ card_id: card.id, name: card.title, list: card.list });

  // The single-card changes, shared by their own routes and the bulk route.

  /** Puts the card on top of `to`; its first arrival in Done earns its reward. */
  function moveCard(
    request: FastifyRequest,
    data: AccountData,
    card: BoardCard,
    to: BoardColumn,
    source: MoveSource | null,
  ) {
    const from = card.list;
    putOnTop(data.board, card, to);
    const move = { ...cardEvent(card), from, to: card.list, source };
    if (card.list !== DONE || from === DONE) {
      publish(request, 'CARD', 'MOVED', move);
      return;
    }
    const now = app.clock.now();
    const reward = rewardCompletion(data, card, now, () => `exp-${shortId()}`);
    publish(request, 'CARD', 'COMPLETED', { ...move, exp: reward?.points ?? 0 });
    if (reward) {
      const detail = reward.entry.source_detail;
      publish(request, 'EXP', 'GAINED', { amount: reward.points, card_id: card.id, source_detail: detail });
      for (const level of reward.levels) publish(request, 'LEVEL', 'UP', { level, to: level });
    }
  }

  function changeCard(request: FastifyRequest, card: BoardCard, change: CardChange) {
    Object.assign(card, change);
    publish(request, 'CARD', 'UPDATED', { ...cardEvent(card), fields: Object.keys(change) });
  }

  /** The board's label of that name (made when missing) on the card; answers the label's id. */
  function addLabel(request: FastifyRequest, data: AccountData, card: BoardCard, name: string): string {
    const { label, created } = labelNamed(data.board, name, () => `lbl-${shortId()}`);
    if (created) publish(request, 'LABEL', 'CREATED', { label_id: label.id, name: label.name, color: label.color });
    if (!card.labels.some((held) => held.id === label.id)) {
      card.labels.push({ ...label });
      publish(request, 'CARD', 'LABEL_ADDED', { ...cardEvent(card), label_id: label.id });
    }
    return label.id;
  }

  // Removing a label the card does not carry changes nothing and is not an error.
  function removeLabels(
    request: FastifyRequest,
    card: BoardCard,
    removed: (label: BoardCard['labels'][number]) => boolean,
  ) {
    for (const label of card.labels.filter(removed)) {
      card.labels = card.labels.filter((held) => held !== label);
      publish(request, 'CARD', 'LABEL_REMOVED', { ...cardEvent(card), label_id: label.id });
    }
  }

  // Archiving takes the card off the board; the mirrored board keeps it, and so does the account's record.
  function archiveCard(request: FastifyRequest, data: AccountData, card: BoardCard) {
    takeCard(data.board, card.id);
    data.board.archived.push(card);
    publish(request, 'CARD', 'ARCHIVED', cardEvent(card));
  }

  function applyBulk(request: FastifyRequest, data: AccountData, card: BoardCard, change: BulkChange) {
    switch (change.kind) {
      case 'move':
        return moveCard(request, data, card, findColumn(data.board, change.list)!, null);
      case 'add_label':
        return void addLabel(request, data, card, change.name);
      case 'remove_label': {
        const key = labelKey(change.name);
        return removeLabels(request, card, (label) => labelKey(label.name) === key);
      }
      case 'due':
        return changeCard(request, card, { due: change.due });
      case 'archive':
        return archiveCard(request, data, card);
    }
  }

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
    moveCard(request, data, place.card, findColumn(data.board, checked.value.list)!, checked.value.source);
    return place.card;
  });

  app.patch<{ Params: CardParams }>('/cards/:id', async (request, reply) => {
    const checked = checkCardChange(request.body);
    if (!checked.ok) return invalid(reply, checked.detail);
    const place = findCard(dataOf(request).board, request.params.id);
    if (!place) return notFound(reply);
    changeCard(request, place.card, checked.value);
    return place.card;
  });

  app.post<{ Params: CardParams }>('/cards/:id/labels', async (request, reply) => {
    const checked = checkLabelName(request.body);
    if (!checked.ok) return invalid(reply, checked.detail);
    const data = dataOf(request);
    const place = findCard(data.board, request.params.id);
    if (!place) return notFound(reply);
    return { label_id: addLabel(request, data, place.card, checked.value) };
  });

  app.delete<{ Params: CardParams & { labelId: string } }>('/cards/:id/labels/:labelId', async (request, reply) => {
    const place = findCard(dataOf(request).board, request.params.id);
    if (!place) return notFound(reply);
    removeLabels(request, place.card, (label) => label.id === request.params.labelId);
    return reply.code(204).send();
  });

  app.delete<{ Params: CardParams }>('/cards/:id', async (request, reply) => {
    const data = dataOf(request);
    const place = findCard(data.board, request.params.id);
    if (!place) return notFound(reply);
    archiveCard(request, data, place.card);
    return reply.code(204).send();
  });

  // One change on many cards. Ids not on the board (and those a test marked) are answered under
  // `failed`; the rest under `done`. Moved cards land on top in the order sent.
  app.post('/cards/bulk', async (request, reply) => {
    const data = dataOf(request);
    const checked = checkBulk(request.body, data.board);
    if (!checked.ok) return invalid(reply, checked.detail);
    const { ids, change } = checked.value;
    const done: string[] = [];
    const failed: string[] = [];
    // Backwards, so that cards put on top of a column end up in the order sent.
    for (const id of [...ids].reverse()) {
      const place = findCard(data.board, id);
      if (!place || bulkFailsFor(data.board, id)) {
        failed.unshift(id);
        continue;
      }
      applyBulk(request, data, place.card, change);
      done.unshift(id);
    }
    return { done, failed };
  });
};
