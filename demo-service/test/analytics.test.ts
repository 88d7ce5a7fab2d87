import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import { demoAccountData, emptyAccountData } from '../src/account-data.ts';
import { analyticsSummary } from '../src/analytics.ts';
import { DEMO_ACCOUNT } from '../src/state.ts';
import { demoPlayerApp } from './helpers.ts';

const API = '/api/v1';
const NOW = new Date('2024-05-20T15:00:00Z');

const get = (app: FastifyInstance, token: string, path: string) =>
  app.inject({ method: 'GET', url: `${API}${path}`, headers: { authorization: `Bearer ${token}` } });

async function operatorSession(app: FastifyInstance, token: string) {
  const res = await app.inject({
    method: 'POST',
    url: '/__test/sessions',
    payload: { token, user_id: 'u-op', email: 'op@quorvel.app', name: 'Op', capabilities: ['clientes'] },
  });
  assert.equal(res.statusCode, 201);
}

describe('analytics summary', () => {
  it('reads the notes an account keeps, and none when it keeps no list', () => {
    const data = demoAccountData(NOW);
    Reflect.deleteProperty(data, 'notes');
    assert.deepEqual(
      { ...analyticsSummary(data, NOW).notes, activity: undefined },
      { total: 0, pinned_count: 0, by_category: {}, by_tag: [], activity: undefined },
    );
    Object.assign(data, {
      notes: [
        {
          category: 'ideia',
          pinned: true,
          tags: ['casa', 'ux'],
          created_at: '2024-05-20T12:00:00Z',
          updated_at: '2024-05-20T12:00:00Z',
        },
        {
          category: 'ideia',
          pinned: false,
          tags: ['ux'],
          created_at: '2024-05-18T12:00:00Z',
          updated_at: '2024-05-20T13:00:00Z',
        },
        { category: 'diario', tags: 'not a list', created_at: 'never' },
        'not a note',
      ],
    });
    const notes = analyticsSummary(data, NOW).notes;
    assert.equal(notes.total, 3);
    assert.equal(notes.pinned_count, 1);
    assert.deepEqual(notes.by_category, { ideia: 2, diario: 1 });
    assert.deepEqual(notes.by_tag, [
      { tag: 'ux', count: 2 },
      { tag: 'casa', count: 1 },
    ]);
    assert.equal(notes.activity.length, 30);
    assert.deepEqual(notes.activity.at(-1), { date: '2024-05-20', created: 1, updated: 1 });
    assert.deepEqual(notes.activity.at(-3), { date: '2024-05-18', created: 1, updated: 0 });
  });

  it('counts the board, the quests and the points sources of the demo player', () => {
    const data = demoAccountData(NOW);
    const { trello, quests } = analyticsSummary(data, NOW);
    const doing = data.board.columns.find((column) => column.name === 'Doing')!.cards;
    assert.equal(trello.board_health.doing.cards, doing.length);
    assert.equal(
      trello.board_health.doing.points,
      doing.reduce((sum, card) => sum + (card.difficulty ?? 0), 0),
    );
    assert.equal(trello.total_cards, data.board.columns.flatMap((column) => column.cards).length);
    assert.ok(trello.overdue.every((card) => card.due < '2024-05-21'));
    for (const sprint of trello.sprint_velocity) assert.match(sprint.sprint, /^Sprint \d{2}\/\d{2}\/\d{4}$/);

    assert.equal(quests.total_quests, data.game.quests.length);
    assert.equal(quests.timeline.length, 30);
    assert.equal(quests.timeline.at(-1)!.date, '2024-05-20');
    assert.ok(quests.exp_sources.some((entry) => entry.source === 'card_completed'));
    assert.ok(quests.exp_sources.every((entry) => entry.exp > 0));
  });

  it('gives a new account zeros, never a division by nothing', () => {
    const { quests, trello } = analyticsSummary(emptyAccountData(), NOW);
    assert.equal(quests.completion_rate, 0);
    assert.equal(quests.avg_reward, 0);
    assert.deepEqual(quests.by_type, {});
    assert.deepEqual(trello.sprint_velocity, []);
    assert.equal(trello.total_points, 0);
  });

  it('answers the signed-in account and moves when its board changes', async () => {
    const app = await demoPlayerApp('tok-demo');
    const read = async () => (await get(app, 'tok-demo', '/analytics/summary')).json();
    const before = await read();
    const card = (await app.inject({ method: 'GET', url: `/__test/accounts/${DEMO_ACCOUNT.user_id}/data` })).json()
      .board.columns[0].cards[0];
    const moved = await app.inject({
      method: 'POST',
      url: `${API}/board/cards/${card.id}/move`,
      headers: { authorization: 'Bearer tok-demo', 'content-type': 'application/json' },
      payload: JSON.stringify({ list: 'Doing' }),
    });
    assert.equal(moved.statusCode, 200, moved.body);
    const after = await read();
    assert.equal(after.trello.board_health.doing.cards, before.trello.board_health.doing.cards + 1);
    assert.equal((await app.inject({ method: 'GET', url: `${API}/analytics/summary` })).statusCode, 401);
  });
});

describe('download figures', () => {
  it('are refused to accounts without console capabilities', async () => {
    const app = await demoPlayerApp('tok-demo');
    const res = await get(app, 'tok-demo', '/analytics/downloads');
    assert.equal(res.statusCode, 403);
    assert.equal(typeof res.json().detail, 'string');
  });

  it('are the same on every read, a shorter period being the tail of a longer one', async () => {
    const app = await demoPlayerApp('tok-demo');
    await operatorSession(app, 'tok-op');
    const read = async (days?: number) =>
      (await get(app, 'tok-op', `/analytics/downloads${days === undefined ? '' : `?days=${days}`}`)).json();
    const month = await read();
    assert.deepEqual(await read(30), month);
    const year = await read(365);
    const days = new Set(year.rows.map((row: { day: string }) => row.day));
    assert.equal(days.size, 365);
    const week = await read(7);
    const weekDays = new Set(week.rows.map((row: { day: string }) => row.day));
    assert.deepEqual(
      week.rows,
      month.rows.filter((row: { day: string }) => weekDays.has(row.day)),
    );
    assert.ok(year.rows.some((row: { automated: boolean }) => row.automated));
    assert.ok(year.rows.some((row: { channel: string }) => row.channel === 'updater'));
    for (const row of year.rows) assert.ok(row.completed <= row.started && row.started <= row.requests);
    assert.ok(!Number.isNaN(Date.parse(year.tracking_started_at)));
  });

  it('refuse a period outside 1 to 365 days', async () => {
    const app = await demoPlayerApp('tok-demo');
    await operatorSession(app, 'tok-op');
    for (const days of ['0', '366', 'abc', '7.5']) {
      assert.equal((await get(app, 'tok-op', `/analytics/downloads?days=${days}`)).statusCode, 422, days);
    }
  });
});
