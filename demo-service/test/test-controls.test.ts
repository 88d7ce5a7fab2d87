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
