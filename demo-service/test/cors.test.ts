import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { isAllowedOrigin } from '../src/cors.ts';
import { makeApp } from './helpers.ts';

const CONFIG = '/api/v1/auth/config';

describe('isAllowedOrigin', () => {
  const cases: Array<[string | undefined, boolean]> = [
    ['quorvel://localhost', true],
    ['http://127.0.0.1:5173', true],
    ['http://localhost:41234', true],
    ['http://localhost', true],
    [undefined, false],
    ['', false],
    ['null', false],
    ['quorvel://localhost.evil.example', false],
    ['quorvel://other', false],
    ['https://127.0.0.1:5173', false],
    ['http://127.0.0.2:5173', false],
    ['http://localhost.evil.example:80', false],
    ['http://127.0.0.1.nip.io:8080', false],
    ['http://127.0.0.1:5173/path', false],
    ['https://example.com', false],
  ];
  for (const [origin, allowed] of cases) {
    it(`${JSON.stringify(origin)} -> ${allowed}`, () => {
      assert.equal(isAllowedOrigin(origin), allowed);
    });
  }
});

describe('CORS answers', () => {
  it('echoes an allowed origin on a plain request and varies on Origin', async () => {
    const app = await makeApp();
    for (const origin of ['quorvel://localhost', 'http://127.0.0.1:40123']) {
      const res = await app.inject({ method: 'GET', url: CONFIG, headers: { origin } });
      assert.equal(res.statusCode, 200);
      assert.equal(res.headers['access-control-allow-origin'], origin);
      assert.match(String(res.headers.vary), /Origin/i);
    }
  });

  it('gives a foreign origin no CORS headers, while still answering', async () => {
    const app = await makeApp();
    const res = await app.inject({ method: 'GET', url: CONFIG, headers: { origin: 'https://example.com' } });
    assert.equal(res.statusCode, 200);
    assert.equal(res.headers['access-control-allow-origin'], undefined);
  });

  it('answers a preflight for an allowed origin with methods and headers', async () => {
    const app = await makeApp();
    const res = await app.inject({
      method: 'OPTIONS',
      url: '/api/v1/board',
      headers: {
        origin: 'quorvel://localhost',
        'access-control-request-method': 'PATCH',
        'access-control-request-headers': 'authorization,content-type',
      },
    });
    assert.equal(res.statusCode, 204);
    assert.equal(res.headers['access-control-allow-origin'], 'quorvel://localhost');
    const methods = String(res.headers['access-control-allow-methods']).split(/\s*,\s*/);
    for (const m of ['GET', 'POST', 'PUT', 'PATCH', 'DELETE']) assert.ok(methods.includes(m), `missing ${m}`);
    const headers = String(res.headers['access-control-allow-headers'])
      .toLowerCase()
      .split(/\s*,\s*/);
    assert.ok(headers.includes('authorization'));
    assert.ok(headers.includes('content-type'));
  });

  it('leaves a preflight from a foreign origin without allow headers', async () => {
    const app = await makeApp();
    const res = await app.inject({
      method: 'OPTIONS',
      url: CONFIG,
      headers: { origin: 'https://example.com', 'access-control-request-method': 'GET' },
    });
    assert.equal(res.headers['access-control-allow-origin'], undefined);
    assert.equal(res.headers['access-control-allow-headers'], undefined);
  });
});
