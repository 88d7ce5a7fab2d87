import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import { makeApp } from './helpers.ts';

const CONFIG = '/api/v1/auth/config';

async function control(app: FastifyInstance, path: string, payload?: object) {
  return app.inject({ method: 'POST', url: `/__test/${path}`, payload: payload ?? {} });
}

async function getConfig(app: FastifyInstance, headers: Record<string, string> = {}) {
  return app.inject({ method: 'GET', url: CONFIG, headers });
}

describe('/__test controls are absent without test mode', () => {
  const routes = ['reset', 'config', 'fail', 'latency', 'clock'];
  for (const route of routes) {
    it(`POST /__test/${route} is 404`, async () => {
      const app = await makeApp();
      const res = await control(app, route, { path: CONFIG, status: 500, ms: 10, signup_enabled: false, offset_ms: 0 });
      assert.equal(res.statusCode, 404);
      // Nothing was changed or injected behind the 404.
      const config = await getConfig(app);
      assert.equal(config.statusCode, 200);
      assert.deepEqual(config.json(), { signup_enabled: true });
    });
  }
});

describe('config and reset', () => {
  it('closes sign-up, and reset brings back the seed and drops injected faults', async () => {
    const app = await makeApp({ testMode: true });
    const set = await control(app, 'config', { signup_enabled: false });
    assert.equal(set.statusCode, 200);
    assert.deepEqual(set.json(), { signup_enabled: false });
    assert.deepEqual((await getConfig(app)).json(), { signup_enabled: false });

    await control(app, 'fail', { path: CONFIG, status: 503 });
    assert.equal((await getConfig(app)).statusCode, 503);

    assert.equal((await control(app, 'reset')).statusCode, 204);
    const after = await getConfig(app);
    assert.equal(after.statusCode, 200);
    assert.deepEqual(after.json(), { signup_enabled: true });
  });

  const invalid: Array<[string, string, object]> = [
    ['config with a non-boolean', 'config', { signup_enabled: 'no' }],
    ['config with an unknown field', 'config', { colour: 'red' }],
    ['fail without status', 'fail', { path: CONFIG }],
    ['fail with a relative path', 'fail', { path: 'api/v1/auth/config', status: 500 }],
    ['fail with status out of range', 'fail', { path: CONFIG, status: 99 }],
    ['fail with times 0', 'fail', { path: CONFIG, status: 500, times: 0 }],
    ['fail with an unknown method', 'fail', { path: CONFIG, status: 500, method: 'BREW' }],
    ['latency without ms', 'latency', { path: CONFIG }],
    ['latency with negative ms', 'latency', { path: CONFIG, ms: -1 }],
  ];
  for (const [name, route, payload] of invalid) {
    it(`rejects ${name} with 422 and leaves the service as it was`, async () => {
      const app = await makeApp({ testMode: true });
      const res = await control(app, route, payload);
      assert.equal(res.statusCode, 422);
      assert.equal(typeof res.json().detail, 'string');
      const config = await getConfig(app);
      assert.equal(config.statusCode, 200);
      assert.deepEqual(config.json(), { signup_enabled: true });
    });
  }
});

describe('injected failures', () => {
  it('fails the given number of matching requests, then answers normally', async () => {
    const app = await makeApp({ testMode: true });
    await control(app, 'fail', { path: CONFIG, status: 500, times: 2, body: { detail: 'quebrou' } });
    for (let i = 0; i < 2; i++) {
      const res = await getConfig(app);
      assert.equal(res.statusCode, 500);
      assert.deepEqual(res.json(), { detail: 'quebrou' });
    }
    assert.equal((await getConfig(app)).statusCode, 200);
  });

  it('keeps failing without times, with a detail text by default', async () => {
    const app = await makeApp({ testMode: true });
    await control(app, 'fail', { path: CONFIG, status: 502 });
    for (let i = 0; i < 3; i++) {
      const res = await getConfig(app);
      assert.equal(res.statusCode, 502);
      assert.equal(typeof res.json().detail, 'string');
    }
  });

  it('matches by method, by exact path or by a trailing-* prefix, ignoring the query', async () => {
    const app = await makeApp({ testMode: true });
    await control(app, 'fail', { method: 'post', path: CONFIG, status: 500 });
    assert.equal((await getConfig(app)).statusCode, 200, 'GET must not match a POST rule');

    await control(app, 'fail', { path: '/api/v1/auth/conf', status: 500 });
    assert.equal((await getConfig(app)).statusCode, 200, 'exact path must not match a longer path');

    await control(app, 'fail', { path: '/api/v1/auth/*', status: 418, times: 1 });
    const res = await app.inject({ method: 'GET', url: `${CONFIG}?x=1` });
    assert.equal(res.statusCode, 418);
  });

  it('lets the newest matching rule win', async () => {
    const app = await makeApp({ testMode: true });
    await control(app, 'fail', { path: CONFIG, status: 500 });
    await control(app, 'fail', { path: CONFIG, status: 503, times: 1 });
    assert.equal((await getConfig(app)).statusCode, 503);
    assert.equal((await getConfig(app)).statusCode, 500);
  });

  it('keeps CORS headers on a failed answer and lets the preflight through', async () => {
    const app = await makeApp({ testMode: true });
    await control(app, 'fail', { path: CONFIG, status: 500 });
    const origin = 'http://127.0.0.1:4000';
    const preflight = await app.inject({
      method: 'OPTIONS',
      url: CONFIG,
      headers: { origin, 'access-control-request-method': 'GET' },
    });
    assert.equal(preflight.statusCode, 204);
    const res = await getConfig(app, { origin });
    assert.equal(res.statusCode, 500);
    assert.equal(res.headers['access-control-allow-origin'], origin);
  });

  it('never blocks the controls themselves', async () => {
    const app = await makeApp({ testMode: true });
    await control(app, 'fail', { path: '/__test/*', status: 500 });
    assert.equal((await control(app, 'reset')).statusCode, 204);
  });
});

describe('injected latency', () => {
  it('delays matching requests only', async () => {
    const app = await makeApp({ testMode: true });
    await control(app, 'latency', { path: CONFIG, ms: 300, times: 1 });

    let started = performance.now();
    assert.equal((await getConfig(app)).statusCode, 200);
    assert.ok(performance.now() - started >= 290, 'the first request should wait');

    started = performance.now();
    await getConfig(app);
    assert.ok(performance.now() - started < 250, 'the rule was used up');
  });
});

describe('injected latency with a failure', () => {
  it('fails the delayed request, not one that arrives while it waits', async () => {
    const app = await makeApp({ testMode: true });
    await control(app, 'latency', { path: CONFIG, ms: 300, times: 1 });
    await control(app, 'fail', { path: CONFIG, status: 401, times: 1 });
    const slow = getConfig(app);
    await new Promise((resolve) => setTimeout(resolve, 50));
    const quick = await getConfig(app);
    assert.equal(quick.statusCode, 200);
    assert.equal((await slow).statusCode, 401);
  });
});

describe("staging an account's game", () => {
  const DEMO = 'u-demo';
  const stage = (app: FastifyInstance, payload: object, user = DEMO) =>
    app.inject({ method: 'POST', url: `/__test/accounts/${user}/game`, payload });
  const gameOf = async (app: FastifyInstance, user = DEMO) =>
    (await app.inject({ method: 'GET', url: `/__test/accounts/${user}/data` })).json().game;

  it('sets profile fields, merges attributes and replaces whole records, leaving the rest', async () => {
    const app = await makeApp({ testMode: true });
    const before = await gameOf(app);
    const emergency = { id: 'q-urgente', quest_type: 'EMERGENCY', title: 'Socorro', status: 'ACTIVE' };
    const res = await stage(app, {
      profile: { unspent_points: 7, stamina_current: null, attributes: { VIT: 30 } },
      quests: [emergency],
      daily: { '2031-03-09': { target_met: true, cards_completed: 2 } },
    });
    assert.equal(res.statusCode, 200);
    const after = await gameOf(app);
    assert.deepEqual(res.json(), after);
    assert.deepEqual(after.profile, {
      ...before.profile,
      unspent_points: 7,
      stamina_current: null,
      attributes: { ...before.profile.attributes, VIT: 30 },
    });
    assert.deepEqual(after.quests, [emergency]);
    assert.deepEqual(after.daily, { '2031-03-09': { target_met: true, cards_completed: 2 } });
    assert.deepEqual(after.shadows, before.shadows);

    // What the interface reads is what was staged.
    await control(app, 'sessions', { token: 't', user_id: DEMO, email: 'demo@quorvel.app', name: 'Demo' });
    const quests = await app.inject({
      method: 'GET',
      url: `/api/v1/game/quests/${DEMO}?status=ACTIVE`,
      headers: { authorization: 'Bearer t' },
    });
    assert.deepEqual(
      quests.json().map((quest: { id: string }) => quest.id),
      ['q-urgente'],
    );

    // Reset seeds anew (its times move on with the clock): the staged game is gone.
    await control(app, 'reset');
    const reseeded = await gameOf(app);
    assert.deepEqual(reseeded.profile, before.profile);
    assert.deepEqual(
      reseeded.quests.map((quest: { id: string }) => quest.id),
      before.quests.map((quest: { id: string }) => quest.id),
    );
  });

  const invalid: Array<[string, object]> = [
    ['an unknown record', { treasures: [] }],
    ['an unknown profile field', { profile: { levle: 3 } }],
    ['an unknown attribute', { profile: { attributes: { STR: 3 } } }],
    ['a negative count', { profile: { unspent_points: -1 } }],
    ['a record list that is not a list', { quests: { id: 'q' } }],
    ['a daily key that is not a date', { daily: { hoje: { target_met: true, cards_completed: 1 } } }],
    ['a daily record without its count', { daily: { '2031-03-09': { target_met: true } } }],
  ];
  for (const [name, payload] of invalid) {
    it(`rejects ${name} with 422 and changes nothing`, async () => {
      const app = await makeApp({ testMode: true });
      const before = await gameOf(app);
      const res = await stage(app, payload);
      assert.equal(res.statusCode, 422);
      assert.equal(typeof res.json().detail, 'string');
      assert.deepEqual(await gameOf(app), before);
    });
  }

  it('answers 404 for an unknown account', async () => {
    const app = await makeApp({ testMode: true });
    const res = await stage(app, { profile: { level: 3 } }, 'u-nobody');
    assert.equal(res.statusCode, 404);
    assert.equal(typeof res.json().detail, 'string');
  });
});
