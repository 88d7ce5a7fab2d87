import { randomUUID } from 'node:crypto';
import type { FastifyPluginAsync, FastifyReply, FastifyRequest } from 'fastify';
import { DONE, findCard } from '../board.ts';
import { activeHuntCards } from '../hunt-cards.ts';
import { checkAbort, checkComplete, checkStart, logSession, STAMINA_TO_START } from '../pomodoro.ts';
import type { Store } from '../state.ts';

export interface PomodoroRoutesOptions {
  store: Store;
}

export const CARD_NOT_FOUND = 'Tarefa não encontrada.';

/**
 * /game/pomodoro: the cards a focus session may run on, and the session's
 * start (energy checked), its completion (the time logged on the card, with
 * points) and its abort. Each is published so that open pages reload.
 */
export const pomodoroRoutes: FastifyPluginAsync<PomodoroRoutesOptions> = async (app, { store }) => {
  app.addHook('onRequest', app.requireUser);

  const dataOf = (request: FastifyRequest) => store.dataOf(request.user!.user_id);
  const publish = (request: FastifyRequest, event: string, metadata: Record<string, unknown>) =>
    app.events.publish(request.user!.user_id, 'POMODORO', event, metadata);
  const invalid = (reply: FastifyReply, detail: string) => reply.code(422).send({ detail });
  const notFound = (reply: FastifyReply) => reply.code(404).send({ detail: CARD_NOT_FOUND });

  app.get('/active-cards', async (request) => activeHuntCards(dataOf(request).board));

  app.post('/start', async (request, reply) => {
    const checked = checkStart(request.body);
    if (!checked.ok) return invalid(reply, checked.detail);
    const { card_id: cardId, planned_minutes: planned } = checked.value;
    const data = dataOf(request);
    const place = findCard(data.board, cardId);
    if (!place) return notFound(reply);
    if (place.card.list === DONE) return invalid(reply, 'Esta tarefa já está em Done.');
    const stamina = data.game.profile.stamina_current;
    if (stamina !== null && stamina < STAMINA_TO_START) {
      return reply.code(409).send({
        detail: {
          reason: 'stamina_insufficient',
          needed: STAMINA_TO_START,
          stamina_current: stamina,
          message: `Energia insuficiente: uma sessão de foco pede ${STAMINA_TO_START} e há ${stamina}.`,
        },
      });
    }
    // A new start replaces a session left running (the interface aborts it first).
    const startedAt = app.clock.now().toISOString();
    data.pomodoro = { card_id: cardId, planned_minutes: planned, started_at: startedAt };
    publish(request, 'STARTED', { card_id: cardId, name: place.card.title, planned_minutes: planned });
    return { card_id: cardId, planned_minutes: planned, started_at: startedAt };
  });

  app.post('/complete', async (request, reply) => {
    const checked = checkComplete(request.body);
    if (!checked.ok) return invalid(reply, checked.detail);
    const { card_id: cardId, logged_minutes: minutes } = checked.value;
    const data = dataOf(request);
    const place = findCard(data.board, cardId);
    if (!place) return notFound(reply);
    const logged = logSession(data, place.card, minutes, app.clock.now(), () => `exp-${randomUUID().slice(0, 8)}`);
    publish(request, 'COMPLETED', {
      card_id: cardId,
      name: place.card.title,
      logged_minutes: minutes,
      minutes: place.card.minutes,
      exp: logged.points,
    });
    if (logged.entry) {
      app.events.publish(request.user!.user_id, 'EXP', 'GAINED', {
        amount: logged.points,
        card_id: cardId,
        source_detail: logged.entry.source_detail,
      });
    }
    for (const level of logged.levels) app.events.publish(request.user!.user_id, 'LEVEL', 'UP', { level, to: level });
    return { card_id: cardId, minutes: place.card.minutes, exp: logged.points };
  });

  // The time is discarded; an abort for a card without a running session changes nothing.
  app.post('/abort', async (request, reply) => {
    const checked = checkAbort(request.body);
    if (!checked.ok) return invalid(reply, checked.detail);
    const data = dataOf(request);
    if (data.pomodoro?.card_id === checked.value.card_id) data.pomodoro = null;
    publish(request, 'ABORTED', { card_id: checked.value.card_id, elapsed_minutes: checked.value.elapsed_minutes });
    return reply.code(204).send();
  });
};
