import assert from 'node:assert/strict';
import type { AddressInfo } from 'node:net';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import { INVALID_JSON } from '../src/json-body.ts';
import { DEMO_ACCOUNT } from '../src/state.ts';
import { makeApp } from './helpers.ts';

const ORIGIN = 'quorvel://localhost';

/** Real HTTP, so the request is framed as a browser frames it (content-length: 0 for no body). */
async function listen(app: FastifyInstance): Promise<string> {
  await app.listen({ port: 0, host: '127.0.0.1' });
  return `http://127.0.0.1:${(app.server.address() as AddressInfo).port}`;
}

async function demoToken(app: FastifyInstance): Promise<string> {
  const res = await app.inject({
    method: 'POST',
    url: '/api/v1/auth/login',
    payload: { email: DEMO_ACCOUNT.email, password: DEMO_ACCOUNT.password },
  });
  return res.json().token;
}

/** What the interface's request helper sends for a call without a body. */
const jsonHeaders = (token?: string): Record<string, string> => ({
  origin: ORIGIN,
  'content-type': 'application/json',
  ...(token ? { authorization: `Bearer ${token}` } : {}),
});

describe('a JSON content type with an empty body', () => {
  for (const url of ['/api/v1/sync', '/api/v1/sync?force=true']) {
    it(`is accepted by POST ${url}, as the interface sends it`, async () => {
      const app = await makeApp();
      const base = await listen(app);
      const res = await fetch(`${base}${url}`, { method: 'POST', headers: jsonHeaders(await demoToken(app)) });
      assert.equal(res.status, 202, await res.clone().text());
      assert.equal((await res.json()).forced, url.endsWith('force=true'));
      assert.equal(res.headers.get('access-control-allow-origin'), ORIGIN);
    });
  }

  it('still needs the bearer token', async () => {
    const app = await makeApp();
    const base = await listen(app);
    const res = await fetch(`${base}/api/v1/sync`, { method: 'POST', headers: jsonHeaders() });
    assert.equal(res.status, 401);
  });

  for (const method of ['POST', 'PUT', 'PATCH', 'DELETE']) {
    it(`reaches a ${method} route as no body at all`, async () => {
      const app = await makeApp();
      app.route({ method, url: '/echo', handler: async (request) => ({ had_body: request.body !== undefined }) });
      const base = await listen(app);
      const empty = await fetch(`${base}/echo`, { method, headers: jsonHeaders() });
      assert.equal(empty.status, 200, await empty.clone().text());
      assert.deepEqual(await empty.json(), { had_body: false });
      const filled = await fetch(`${base}/echo`, { method, headers: jsonHeaders(), body: '{}' });
      assert.deepEqual(await filled.json(), { had_body: true });
    });
  }

  it('lets a route that needs a body say what is missing (422), not fail to parse', async () => {
    const app = await makeApp();
    const base = await listen(app);
    const res = await fetch(`${base}/api/v1/auth/login`, { method: 'POST', headers: jsonHeaders() });
    assert.equal(res.status, 422);
    assert.deepEqual(
      (await res.json()).detail.map((item: { loc: string[] }) => item.loc),
      [['body']],
    );
  });

  it('works for the test controls, which e2e runs call without a body', async () => {
    const app = await makeApp({ testMode: true });
    const base = await listen(app);
    const res = await fetch(`${base}/__test/reset`, { method: 'POST', headers: jsonHeaders() });
    assert.equal(res.status, 204);
  });
});

describe('a malformed JSON body', () => {
  const malformed: Array<[string, string]> = [
    ['a cut-off object', '{"email": "demo@quorvel.app",'],
    ['bare text', 'entrar'],
    ['blank space only', '  \n'],
    ['a __proto__ key', '{"__proto__": {"admin": true}}'],
  ];
  for (const [name, body] of malformed) {
    it(`(${name}) answers 400 with a readable detail and CORS headers`, async () => {
      const app = await makeApp();
      const base = await listen(app);
      const res = await fetch(`${base}/api/v1/auth/login`, { method: 'POST', headers: jsonHeaders(), body });
      assert.equal(res.status, 400);
      assert.deepEqual(await res.json(), { detail: INVALID_JSON });
      assert.equal(res.headers.get('access-control-allow-origin'), ORIGIN);
    });
  }
});
