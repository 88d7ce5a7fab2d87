import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import type { LiveEvent } from '../src/events.ts';
import type { RecurringQuest } from '../src/game-records.ts';
import { plannedDays, type RecurringSuggestion } from '../src/recurring-planner.ts';
import { DEMO_ACCOUNT } from '../src/state.ts';
import { demoPlayerApp } from './helpers.ts';

const TOKEN = 'tok-demo';
const USER = DEMO_ACCOUNT.user_id;

/** A test-mode service with a session for the demo account and a short planning delay. */
const demoApp = (planningDelayMs = 1) => demoPlayerApp(TOKEN, { planningDelayMs });

const call = (app: FastifyInstance, method: 'GET' | 'POST' | 'PUT' | 'DELETE', url: string, payload?: unknown) =>
  app.inject({
    method,
    url: `/api/v1${url}`,
    headers: { authorization: `Bearer ${TOKEN}`, 'content-type': 'application/json' },
    ...(payload === undefined ? {} : { payload: JSON.stringify(payload) }),
  });

const listed = async (app: FastifyInstance, status?: string) =>
  (await call(app, 'GET', `/game/recurring/${USER}${status ? `?status=${status}` : ''}`)).json() as RecurringQuest[];

const suggestionsOf = (body: unknown) => (body as { suggestions: RecurringSuggestion[] }).suggestions;

function recordEvents(app: FastifyInstance): LiveEvent[] {
  const seen: LiveEvent[] = [];
  app.events.subscribe(USER, (event) => seen.push(event));
  return seen;
}

describe('planning recurring quests', () => {
  it('proposes three rhythms built from the goal, after the planning delay', async () => {
    const app = await demoApp(120);
    const started = Date.now();
    const res = await call(app, 'POST', '/recurring/suggest', { goal: 'estudar Python', context: 'à noite' });
    assert.ok(Date.now() - started >= 100, 'the answer waits for the planner');
    assert.equal(res.statusCode, 200);
    const suggestions = suggestionsOf(res.json());
    assert.deepEqual(
      suggestions.map((item) => item.recurrence),
      ['DAILY', 'WEEKDAY', 'WEEKLY'],
    );
    for (const item of suggestions) {
      assert.match(item.title, /Estudar Python/);
      assert.match(item.description, /à noite/);
      assert.equal(item.duration_days, 90);
      assert.equal(item.card_labels, 'Estudo');
    }
  });

  it('refining follows the feedback and quotes it', async () => {
    const app = await demoApp();
    const previous = suggestionsOf(
      (await call(app, 'POST', '/recurring/suggest', { goal: 'Correr', duration_days: 60 })).json(),
    );
    const cases: Array<[string, (before: RecurringSuggestion, after: RecurringSuggestion) => void]> = [
      ['duração muito longa', (before, after) => assert.equal(after.duration_days, before.duration_days / 2)],
      ['muito difícil', (before, after) => assert.ok(after.card_difficulty < before.card_difficulty)],
      ['quero algo mais prático', (_before, after) => assert.match(after.objective_per_day, /^Exercício prático/)],
    ];
    for (const [feedback, check] of cases) {
      const res = await call(app, 'POST', '/recurring/refine', {
        goal: 'Correr',
        context: '',
        duration_days: 60,
        previous_suggestions: previous,
        feedback,
      });
      assert.equal(res.statusCode, 200, feedback);
      const refined = suggestionsOf(res.json());
      assert.equal(refined.length, previous.length);
      refined.forEach((after, index) => {
        check(previous[index] as RecurringSuggestion, after);
        assert.ok(after.description.endsWith(`Ajustado ao seu feedback: "${feedback}".`));
      });
    }
  });

  it('refines a list it was handed, not a new plan: what was dropped stays dropped', async () => {
    const app = await demoApp();
    const [first] = suggestionsOf((await call(app, 'POST', '/recurring/suggest', { goal: 'Ler' })).json());
    const res = await call(app, 'POST', '/recurring/refine', {
      goal: 'Ler',
      previous_suggestions: [first],
      feedback: 'mais curta',
    });
    assert.deepEqual(
      suggestionsOf(res.json()).map((item) => item.title),
      [first?.title],
    );
  });

  const BAD_PLANS: Array<[string, string, unknown]> = [
    ['suggest', 'blank goal', { goal: '   ' }],
    ['suggest', 'zero days', { goal: 'Ler', duration_days: 0 }],
    ['suggest', 'too many days', { goal: 'Ler', duration_days: 366 }],
    ['suggest', 'fractional days', { goal: 'Ler', duration_days: 2.5 }],
    ['suggest', 'days as text', { goal: 'Ler', duration_days: '30' }],
    ['suggest', 'a list', []],
    ['refine', 'no feedback', { goal: 'Ler', previous_suggestions: [] }],
    ['refine', 'previous not a list', { goal: 'Ler', previous_suggestions: 'x', feedback: 'curta' }],
    [
      'refine',
      'a previous item without title',
      { goal: 'Ler', previous_suggestions: [{ recurrence: 'DAILY', duration_days: 5 }], feedback: 'a' },
    ],
  ];
  for (const [route, name, body] of BAD_PLANS) {
    it(`${route}: ${name} answers 422 with a detail list`, async () => {
      const app = await demoApp();
      const res = await call(app, 'POST', `/recurring/${route}`, body);
      assert.equal(res.statusCode, 422);
      const detail = (res.json() as { detail: Array<{ msg: string }> }).detail;
      assert.ok(Array.isArray(detail) && detail.length > 0 && typeof detail[0]?.msg === 'string');
    });
  }
});

describe('managing recurring quests', () => {
  it('creates an active quest from a suggestion, lists it and announces it', async () => {
    const app = await demoApp();
    const events = recordEvents(app);
    const [suggestion] = suggestionsOf(
      (await call(app, 'POST', '/recurring/suggest', { goal: 'Meditar', duration_days: 14 })).json(),
    );
    const res = await call(app, 'POST', `/recurring/${USER}/create`, suggestion);
    assert.equal(res.statusCode, 201);
    const created = res.json() as RecurringQuest;
    assert.equal(created.status, 'ACTIVE');
    assert.equal(created.title, suggestion?.title);
    assert.equal(created.progress_total, 14);
    assert.equal((Date.parse(created.end_date) - Date.parse(created.start_date)) / 86_400_000, 13);
    assert.ok((await listed(app, 'ACTIVE')).some((quest) => quest.id === created.id));
    assert.deepEqual(
      events.map((event) => [event.event_type, event.event, event.metadata.name]),
      [['QUEST', 'CREATED', suggestion?.title]],
    );
  });

  it('rejects a creation without title or days', async () => {
    const app = await demoApp();
    const res = await call(app, 'POST', `/recurring/${USER}/create`, { recurrence: 'DAILY' });
    assert.equal(res.statusCode, 422);
    const fields = (res.json() as { detail: Array<{ loc: string[] }> }).detail.map((item) => item.loc.at(-1));
    assert.deepEqual(fields.sort(), ['duration_days', 'title']);
  });

  it('pauses, resumes and completes, refusing other moves', async () => {
    const app = await demoApp();
    const events = recordEvents(app);
    const steps: Array<[string, string, number, string]> = [
      ['rec-ingles', 'PAUSED', 200, 'PAUSED'],
      ['rec-ingles', 'ACTIVE', 200, 'RESUMED'],
      ['rec-ingles', 'COMPLETED', 200, 'COMPLETED'],
      ['rec-ingles', 'ACTIVE', 409, ''],
      ['rec-violao', 'COMPLETED', 409, ''],
      ['rec-violao', 'EXPIRED', 422, ''],
      ['rec-nada', 'PAUSED', 404, ''],
    ];
    for (const [id, status, code] of steps) {
      const res = await call(app, 'PUT', `/game/recurring/${USER}/${id}`, { status });
      assert.equal(res.statusCode, code, `${id} → ${status}`);
    }
    assert.deepEqual(
      events.map((event) => event.event),
      steps.filter((step) => step[3]).map((step) => step[3]),
    );
    assert.ok((await listed(app, 'COMPLETED')).some((quest) => quest.id === 'rec-ingles'));
    const extra = await call(app, 'PUT', `/game/recurring/${USER}/rec-violao`, { status: 'ACTIVE', title: 'x' });
    assert.equal(extra.statusCode, 422);
  });

  it('deletes once', async () => {
    const app = await demoApp();
    const events = recordEvents(app);
    assert.equal((await call(app, 'DELETE', `/recurring/${USER}/rec-violao`)).statusCode, 204);
    assert.equal((await call(app, 'DELETE', `/recurring/${USER}/rec-violao`)).statusCode, 404);
    assert.ok(!(await listed(app)).some((quest) => quest.id === 'rec-violao'));
    assert.deepEqual(
      events.map((event) => event.event),
      ['DELETED'],
    );
  });

  const WRITES: Array<['POST' | 'PUT' | 'DELETE', (user: string) => string, unknown]> = [
    ['POST', (user) => `/recurring/${user}/create`, { title: 'X', recurrence: 'DAILY', duration_days: 5 }],
    ['PUT', (user) => `/game/recurring/${user}/rec-ingles`, { status: 'PAUSED' }],
    ['DELETE', (user) => `/recurring/${user}/rec-ingles`, undefined],
  ];
  for (const [method, path, body] of WRITES) {
    it(`${method} ${path(':user')}: 403 for another user, 401 without a session`, async () => {
      const app = await demoApp();
      const before = (await listed(app)).length;
      const other = await call(app, method, path('u-outro'), body);
      assert.equal(other.statusCode, 403);
      const anonymous = await app.inject({ method, url: `/api/v1${path(USER)}` });
      assert.equal(anonymous.statusCode, 401);
      assert.equal((await listed(app)).length, before, 'nothing changed');
    });
  }
  it('planning needs a session', async () => {
    const app = await demoApp();
    const res = await app.inject({ method: 'POST', url: '/api/v1/recurring/suggest', payload: { goal: 'Ler' } });
    assert.equal(res.statusCode, 401);
  });
});

describe('planned days', () => {
  // 2026-12-14 is a Monday.
  const MONDAY = new Date('2026-12-14T00:00:00Z');
  const cases: Array<[string, number, number]> = [
    ['DAILY', 30, 30],
    ['WEEKDAY', 7, 5],
    ['WEEKDAY', 14, 10],
    ['WEEKLY', 15, 3],
    ['BIWEEKLY', 28, 2],
    ['CUSTOM', 10, 10],
  ];
  for (const [recurrence, days, expected] of cases) {
    it(`${recurrence} over ${days} days → ${expected}`, () => {
      assert.equal(plannedDays(recurrence, MONDAY, days), expected);
    });
  }
});
