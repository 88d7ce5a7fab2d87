import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { FastifyInstance, LightMyRequestResponse } from 'fastify';
import type { AccountData } from '../src/account-data.ts';
import type { LiveEvent } from '../src/events.ts';
import { DEMO_ACCOUNT } from '../src/state.ts';
import { demoPlayerApp } from './helpers.ts';

const POMODORO = '/api/v1/game/pomodoro';
const TOKEN = 'tok-demo';
// A Doing card of the demo board with focus minutes already logged.
const CARD = 'card-resumo';

const demoApp = () => demoPlayerApp(TOKEN);

const post = (app: FastifyInstance, path: string, payload: unknown, token: string | null = TOKEN) =>
  app.inject({
    method: 'POST',
    url: `${POMODORO}${path}`,
    headers: { ...(token ? { authorization: `Bearer ${token}` } : {}), 'content-type': 'application/json' },
    payload: JSON.stringify(payload),
  });

const dataOf = async (app: FastifyInstance) =>
  (await app.inject({ method: 'GET', url: `/__test/accounts/${DEMO_ACCOUNT.user_id}/data` })).json() as AccountData;

const cardOf = (data: AccountData, id: string) =>
  data.board.columns.flatMap((column) => column.cards).find((card) => card.id === id);

function recordEvents(app: FastifyInstance): LiveEvent[] {
  const seen: LiveEvent[] = [];
  app.events.subscribe(DEMO_ACCOUNT.user_id, (event) => seen.push(event));
  return seen;
}
const keys = (events: LiveEvent[]) => events.map((event) => `${event.event_type}.${event.event}`);
const detail = (res: LightMyRequestResponse) => (res.json() as { detail: unknown }).detail;

describe('focus sessions', () => {
  it('logs a completed session on the card, the board figures and the points log, and publishes it', async () => {
    const app = await demoApp();
    const before = await dataOf(app);
    const minutesBefore = cardOf(before, CARD)!.minutes;
    assert.equal((await post(app, '/start', { card_id: CARD, planned_minutes: 20 })).statusCode, 200);
    assert.equal((await dataOf(app)).pomodoro?.card_id, CARD);

    const events = recordEvents(app);
    const res = await post(app, '/complete', { card_id: CARD, logged_minutes: 21, move_to_done: false });
    assert.equal(res.statusCode, 200, res.body);
    const after = await dataOf(app);
    assert.equal(cardOf(after, CARD)!.minutes, minutesBefore + 21);
    assert.equal(cardOf(after, CARD)!.list, 'Doing', 'sealing does not move the card');
    assert.equal(after.board.counters.hunt_minutes_total, before.board.counters.hunt_minutes_total + 21);
    assert.equal(after.pomodoro, null);
    const entry = after.game.exp_log.at(-1)!;
    assert.deepEqual([entry.source, entry.amount], ['POMODORO', 4]);
    assert.deepEqual(keys(events), ['POMODORO.COMPLETED', 'EXP.GAINED']);
    assert.equal(events[0]!.metadata.logged_minutes, 21);
  });

  it('accepts 0 and 240 minutes and nothing outside, nor fractions', async () => {
    const app = await demoApp();
    for (const minutes of [0, 240]) {
      assert.equal((await post(app, '/complete', { card_id: CARD, logged_minutes: minutes })).statusCode, 200);
    }
    const logBefore = (await dataOf(app)).game.exp_log.length;
    for (const minutes of [-1, 241, 2.5, '10', null]) {
      const res = await post(app, '/complete', { card_id: CARD, logged_minutes: minutes });
      assert.equal(res.statusCode, 422, `${String(minutes)}: ${res.body}`);
      assert.match(String(detail(res)), /^Minutos inválidos: .*de 0 a 240 minutos/);
    }
    assert.equal((await dataOf(app)).game.exp_log.length, logBefore, 'refused requests log nothing');
    const zero = (await dataOf(app)).game.exp_log.filter((entry) => entry.amount === 0 && entry.source === 'POMODORO');
    assert.equal(zero.length, 0, 'a session of 0 minutes earns no points entry');
  });

  it('refuses a start without the energy for it, and bad starts, without recording a session', async () => {
    const app = await demoApp();
    await app.inject({
      method: 'POST',
      url: `/__test/accounts/${DEMO_ACCOUNT.user_id}/energy`,
      payload: { stamina_current: 4 },
    });
    const tired = await post(app, '/start', { card_id: CARD, planned_minutes: 10 });
    assert.equal(tired.statusCode, 409);
    assert.deepEqual(detail(tired), {
      reason: 'stamina_insufficient',
      needed: 5,
      stamina_current: 4,
      message: 'Energia insuficiente: uma sessão de foco pede 5 e há 4.',
    });

    const cases: Array<[unknown, number]> = [
      [{ card_id: CARD, planned_minutes: 25 }, 422],
      [{ planned_minutes: 5 }, 422],
      [[CARD, 5], 422],
      [{ card_id: 'card-nenhum', planned_minutes: 5 }, 404],
    ];
    for (const [body, status] of cases) {
      assert.equal((await post(app, '/start', body)).statusCode, status, JSON.stringify(body));
    }
    assert.equal((await dataOf(app)).pomodoro, null);
    assert.equal((await post(app, '/start', { card_id: CARD, planned_minutes: 5 }, null)).statusCode, 401);
  });

  it('aborts the running session without logging time, and answers 204 for a card without one', async () => {
    const app = await demoApp();
    await post(app, '/start', { card_id: CARD, planned_minutes: 15 });
    const minutes = cardOf(await dataOf(app), CARD)!.minutes;
    const events = recordEvents(app);
    const body = {
      card_id: CARD,
      card_name: '(5) Escrever o resumo do artigo',
      planned_minutes: 15,
      elapsed_minutes: 7,
    };
    assert.equal((await post(app, '/abort', body)).statusCode, 204);
    assert.equal((await post(app, '/abort', { card_id: 'card-outro' })).statusCode, 204);
    const after = await dataOf(app);
    assert.equal(after.pomodoro, null);
    assert.equal(cardOf(after, CARD)!.minutes, minutes);
    assert.deepEqual(keys(events), ['POMODORO.ABORTED', 'POMODORO.ABORTED']);
    assert.equal(events[0]!.metadata.elapsed_minutes, 7);
  });
});
