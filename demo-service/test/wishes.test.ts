import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import type { LiveEvent } from '../src/events.ts';
import type { RecurringQuest } from '../src/game-records.ts';
import { DEMO_ACCOUNT } from '../src/state.ts';
import type { Wish } from '../src/wishes.ts';
import { demoPlayerApp } from './helpers.ts';

const API = '/api/v1';
const TOKEN = 'tok-demo';
const USER = DEMO_ACCOUNT.user_id;

const demoApp = () => demoPlayerApp(TOKEN);

function call(app: FastifyInstance, method: 'GET' | 'POST' | 'PUT' | 'DELETE', path: string, payload?: unknown) {
  return app.inject({
    method,
    url: `${API}${path}`,
    headers: {
      authorization: `Bearer ${TOKEN}`,
      ...(payload === undefined ? {} : { 'content-type': 'application/json' }),
    },
    ...(payload === undefined ? {} : { payload: JSON.stringify(payload) }),
  });
}

const wishes = async (app: FastifyInstance) => (await call(app, 'GET', `/game/wishes/${USER}`)).json() as Wish[];
const linked = async (app: FastifyInstance, id: string) =>
  (await call(app, 'GET', `/game/wishes/${USER}/${id}/quests`)).json() as RecurringQuest[];
const recurring = async (app: FastifyInstance) =>
  (await call(app, 'GET', `/game/recurring/${USER}`)).json() as RecurringQuest[];

function recordEvents(app: FastifyInstance): LiveEvent[] {
  const seen: LiveEvent[] = [];
  app.events.subscribe(USER, (event) => seen.push(event));
  return seen;
}

const kinds = (events: LiveEvent[]) => events.map((event) => `${event.event_type} ${event.event}`);

describe('the demo player’s wishes', () => {
  it('are seeded in three states, the active one linked to quests with progress', async () => {
    const app = await demoApp();
    const seeded = await wishes(app);
    assert.deepEqual(
      seeded.map((wish) => wish.status),
      ['ACTIVE', 'PAUSED', 'COMPLETED'],
    );
    const quests = await linked(app, 'wish-ingles');
    assert.deepEqual(
      quests.map((quest) => quest.id),
      ['rec-ingles', 'rec-conversa-ingles'],
    );
    assert.ok(quests.every((quest) => quest.progress_current > 0 && quest.progress_total > 0));
    const statusFilter = (await call(app, 'GET', `/game/wishes/${USER}?status=PAUSED`)).json() as Wish[];
    assert.deepEqual(
      statusFilter.map((wish) => wish.id),
      ['wish-violao'],
    );
  });
});

describe('planning a wish', () => {
  it('creates an active wish with two active linked quests titled after it, and announces both', async () => {
    const app = await demoApp();
    const events = recordEvents(app);
    const before = (await recurring(app)).length;
    const res = await call(app, 'POST', '/wishes/plan', { title: '  aprender japonês ', description: '' });
    assert.equal(res.statusCode, 201);

    const wish = (await wishes(app)).at(-1)!;
    assert.equal(wish.title, 'aprender japonês');
    assert.equal(wish.status, 'ACTIVE');
    assert.ok(wish.plan_summary.length > 0);
    const quests = await linked(app, wish.id);
    assert.equal(quests.length, 2);
    assert.ok(quests.every((quest) => quest.status === 'ACTIVE' && quest.title.includes('aprender japonês')));
    assert.equal((await recurring(app)).length, before + 2);
    assert.deepEqual(kinds(events), ['WISH PLANNED', 'QUEST RECURRING_CREATED']);
  });

  for (const [label, payload] of [
    ['a blank title', { title: '   ', description: '' }],
    ['no title', { description: 'x' }],
    ['a title that is not text', { title: 42 }],
    ['a title too long', { title: 'a'.repeat(201) }],
    ['a description that is not text', { title: 'Correr', description: ['x'] }],
    ['an unknown field', { title: 'Correr', days: 30 }],
    ['a list instead of an object', ['Correr']],
  ] as const) {
    it(`refuses ${label} with 422 and a text, creating nothing`, async () => {
      const app = await demoApp();
      const events = recordEvents(app);
      const res = await call(app, 'POST', '/wishes/plan', payload);
      assert.equal(res.statusCode, 422);
      assert.equal(typeof res.json().detail, 'string');
      assert.equal((await wishes(app)).length, 3);
      assert.deepEqual(events, []);
    });
  }
});

describe('changing a wish’s status', () => {
  it('pauses and resumes the wish with its running quests, and completes it', async () => {
    const app = await demoApp();
    const events = recordEvents(app);
    const statuses = async () => (await linked(app, 'wish-ingles')).map((quest) => quest.status);

    assert.equal((await call(app, 'PUT', `/game/wishes/${USER}/wish-ingles`, { status: 'PAUSED' })).statusCode, 200);
    assert.deepEqual(await statuses(), ['PAUSED', 'PAUSED']);
    await call(app, 'PUT', `/game/wishes/${USER}/wish-ingles`, { status: 'ACTIVE' });
    assert.deepEqual(await statuses(), ['ACTIVE', 'ACTIVE']);
    await call(app, 'PUT', `/game/wishes/${USER}/wish-ingles`, { status: 'COMPLETED' });
    assert.deepEqual(await statuses(), ['COMPLETED', 'COMPLETED']);
    assert.equal((await wishes(app)).find((wish) => wish.id === 'wish-ingles')?.status, 'COMPLETED');
    assert.deepEqual(kinds(events), [
      'WISH STATUS_CHANGED',
      'QUEST RECURRING_STATUS_CHANGED',
      'WISH STATUS_CHANGED',
      'QUEST RECURRING_STATUS_CHANGED',
      'WISH STATUS_CHANGED',
      'QUEST RECURRING_STATUS_CHANGED',
    ]);
  });

  for (const [label, id, payload, status] of [
    ['an unknown status', 'wish-ingles', { status: 'DONE' }, 422],
    ['ABANDONED, which only the service sets', 'wish-ingles', { status: 'ABANDONED' }, 422],
    ['more than the status', 'wish-ingles', { status: 'PAUSED', title: 'x' }, 422],
    ['no body', 'wish-ingles', undefined, 422],
    ['resuming a completed wish', 'wish-leitura', { status: 'ACTIVE' }, 409],
    ['completing a paused wish', 'wish-violao', { status: 'COMPLETED' }, 409],
    ['an unknown wish', 'wish-nada', { status: 'PAUSED' }, 404],
  ] as const) {
    it(`answers ${status} with a text for ${label}, changing nothing`, async () => {
      const app = await demoApp();
      const before = await wishes(app);
      const res = await call(app, 'PUT', `/game/wishes/${USER}/${id}`, payload);
      assert.equal(res.statusCode, status);
      assert.equal(typeof res.json().detail, 'string');
      assert.deepEqual(await wishes(app), before);
    });
  }
});

describe('deleting a wish', () => {
  it('removes it and cancels its running quests; ended ones keep their status', async () => {
    const app = await demoApp();
    const events = recordEvents(app);
    assert.equal((await call(app, 'DELETE', `/game/wishes/${USER}/wish-ingles`)).statusCode, 204);
    assert.equal((await call(app, 'DELETE', `/game/wishes/${USER}/wish-leitura`)).statusCode, 204);
    assert.deepEqual(
      (await wishes(app)).map((wish) => wish.id),
      ['wish-violao'],
    );
    const byId = new Map((await recurring(app)).map((quest) => [quest.id, quest.status]));
    assert.equal(byId.get('rec-ingles'), 'CANCELLED');
    assert.equal(byId.get('rec-conversa-ingles'), 'CANCELLED');
    assert.equal(byId.get('rec-leitura'), 'COMPLETED');
    assert.equal(byId.get('rec-violao-acordes'), 'PAUSED');
    assert.deepEqual(kinds(events), ['WISH DELETED', 'QUEST RECURRING_CANCELLED', 'WISH DELETED']);
    const again = await call(app, 'DELETE', `/game/wishes/${USER}/wish-ingles`);
    assert.equal(again.statusCode, 404);
    assert.equal((await call(app, 'GET', `/game/wishes/${USER}/wish-ingles/quests`)).statusCode, 404);
  });
});

describe('wishes belong to the signed-in user', () => {
  const other = 'u-someone-else';
  for (const [method, path, payload] of [
    ['GET', `/game/wishes/${other}`, undefined],
    ['GET', `/game/wishes/${other}/wish-ingles/quests`, undefined],
    ['PUT', `/game/wishes/${other}/wish-ingles`, { status: 'PAUSED' }],
    ['DELETE', `/game/wishes/${other}/wish-ingles`, undefined],
  ] as const) {
    it(`${method} ${path.replace(other, '{other}')}: 403 with a text, the demo wishes untouched`, async () => {
      const app = await demoApp();
      const before = await wishes(app);
      const res = await call(app, method, path, payload);
      assert.equal(res.statusCode, 403);
      assert.equal(typeof res.json().detail, 'string');
      assert.deepEqual(await wishes(app), before);
    });
  }

  it('asks for a session everywhere, planning included', async () => {
    const app = await demoApp();
    for (const [method, path] of [
      ['GET', `/game/wishes/${USER}`],
      ['POST', '/wishes/plan'],
      ['DELETE', `/game/wishes/${USER}/wish-ingles`],
    ] as const) {
      const res = await app.inject({ method, url: `${API}${path}` });
      assert.equal(res.statusCode, 401, `${method} ${path}`);
    }
  });

  it('a new account starts without wishes', async () => {
    const app = await demoApp();
    const signup = await app.inject({
      method: 'POST',
      url: `${API}/auth/signup`,
      payload: { email: 'bia@example.com', password: 'segredo-longo', name: 'Bia' },
    });
    const { token, user_id: user } = signup.json() as { token: string; user_id: string };
    const res = await app.inject({
      method: 'GET',
      url: `${API}/game/wishes/${user}`,
      headers: { authorization: `Bearer ${token}` },
    });
    assert.deepEqual(res.json(), []);
  });
});
