import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import type { LiveEvent } from '../src/events.ts';
import { DEMO_ACCOUNT } from '../src/state.ts';
import { makeApp } from './helpers.ts';

const DAY_MS = 24 * 60 * 60 * 1000;

const setClock = (app: FastifyInstance, payload: object) =>
  app.inject({ method: 'POST', url: '/__test/clock', payload });
const readClock = async (app: FastifyInstance) => (await app.inject({ method: 'GET', url: '/__test/clock' })).json();

/** Runs `act` and returns the real-time window it ran in. */
async function during<T>(act: () => Promise<T>): Promise<{ result: T; from: number; to: number }> {
  const from = Date.now();
  const result = await act();
  return { result, from, to: Date.now() };
}

/** Asserts that an ISO time lies in [from, to] shifted by `offset`. */
function assertWithin(iso: string, window: { from: number; to: number }, offset: number) {
  const t = Date.parse(iso);
  assert.ok(t >= window.from + offset && t <= window.to + offset, `${iso} outside the expected window`);
}

async function signedInSync(app: FastifyInstance) {
  const login = await app.inject({
    method: 'POST',
    url: '/api/v1/auth/login',
    payload: { email: DEMO_ACCOUNT.email, password: DEMO_ACCOUNT.password },
  });
  const headers = { authorization: `Bearer ${login.json().token}` };
  return () => app.inject({ method: 'POST', url: '/api/v1/sync', headers });
}

describe('POST /__test/clock', () => {
  it('moves the time the routes stamp: sync answers and event times', async () => {
    const app = await makeApp({ testMode: true });
    const sync = await signedInSync(app);
    const events: LiveEvent[] = [];
    app.events.subscribe(undefined, (event) => events.push(event));

    const set = await setClock(app, { offset_ms: DAY_MS });
    assert.equal(set.statusCode, 200);
    assert.equal(set.json().offset_ms, DAY_MS);

    const window = await during(sync);
    assert.equal(window.result.statusCode, 202);
    assertWithin(window.result.json().synced_at, window, DAY_MS);
    assert.equal(events.length, 1);
    assertWithin(events[0]!.created_at, window, DAY_MS);
  });

  it('sets the time to a given moment, which then runs on', async () => {
    const app = await makeApp({ testMode: true });
    const target = Date.parse('2031-03-09T23:30:00.000Z');
    const window = await during(async () => {
      await setClock(app, { now: '2031-03-09T20:30:00-03:00' });
      return readClock(app);
    });
    const shown = Date.parse(window.result.now);
    assert.ok(shown >= target && shown <= target + (window.to - window.from), window.result.now);
  });

  it('adds up steps forward and back, and reset returns to real time', async () => {
    const app = await makeApp({ testMode: true });
    await setClock(app, { advance_ms: 3 * DAY_MS });
    const back = await setClock(app, { advance_ms: -DAY_MS });
    assert.equal(back.json().offset_ms, 2 * DAY_MS);
    // An offset replaces whatever steps came before.
    assert.equal((await setClock(app, { offset_ms: -5000 })).json().offset_ms, -5000);

    assert.equal((await app.inject({ method: 'POST', url: '/__test/reset' })).statusCode, 204);
    const window = await during(() => readClock(app));
    assert.equal(window.result.offset_ms, 0);
    assertWithin(window.result.now, window, 0);
  });

  const invalid: Array<[string, object]> = [
    ['nothing', {}],
    ['two forms at once', { offset_ms: 1, advance_ms: 1 }],
    ['a fractional offset', { offset_ms: 1.5 }],
    ['an offset past a century', { offset_ms: 4e12 }],
    ['a moment past a century', { now: '2400-01-01T00:00:00Z' }],
    ['an impossible date', { now: '2031-02-30T10:00:00Z' }],
    ['a time without a zone', { now: '2031-03-09T10:00:00' }],
    ['words for a time', { now: 'amanhã' }],
    ['an unknown field', { offset_ms: 1, speed: 2 }],
  ];
  for (const [name, payload] of invalid) {
    it(`rejects ${name} with 422 and leaves the clock alone`, async () => {
      const app = await makeApp({ testMode: true });
      await setClock(app, { offset_ms: 60_000 });
      const res = await setClock(app, payload);
      assert.equal(res.statusCode, 422);
      assert.equal(typeof res.json().detail, 'string');
      assert.equal((await readClock(app)).offset_ms, 60_000);
    });
  }

  it('refuses a step that would leave the accepted range', async () => {
    const app = await makeApp({ testMode: true });
    await setClock(app, { offset_ms: 3e12 });
    const res = await setClock(app, { advance_ms: 3e12 });
    assert.equal(res.statusCode, 422);
    assert.equal((await readClock(app)).offset_ms, 3e12);
  });
});
