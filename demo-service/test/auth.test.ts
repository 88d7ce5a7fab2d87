import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import { SESSION_EXPIRED, bearerToken } from '../src/auth-guard.ts';
import { hashPassword, verifyPassword } from '../src/passwords.ts';
import { EMAIL_TAKEN, SIGNUP_DISABLED, WRONG_CREDENTIALS } from '../src/routes/auth.ts';
import { DEMO_ACCOUNT } from '../src/state.ts';
import { makeApp } from './helpers.ts';

const AUTH = '/api/v1/auth';
const ORIGIN = 'quorvel://localhost';

function post(app: FastifyInstance, path: string, payload: unknown) {
  return app.inject({
    method: 'POST',
    url: `${AUTH}/${path}`,
    payload: payload as object,
    headers: { origin: ORIGIN },
  });
}

function me(app: FastifyInstance, authorization?: string) {
  const headers: Record<string, string> = { origin: ORIGIN };
  if (authorization !== undefined) headers.authorization = authorization;
  return app.inject({ method: 'GET', url: `${AUTH}/me`, headers });
}

const demo = { email: DEMO_ACCOUNT.email, password: DEMO_ACCOUNT.password };

describe('GET /api/v1/auth/config', () => {
  it('reports sign-up as open in the seed state', async () => {
    const app = await makeApp();
    const res = await app.inject({ method: 'GET', url: `${AUTH}/config` });
    assert.equal(res.statusCode, 200);
    assert.match(String(res.headers['content-type']), /^application\/json/);
    assert.deepEqual(res.json(), { signup_enabled: true });
  });

  it('answers unknown API paths with 404, a detail text and CORS headers', async () => {
    const app = await makeApp();
    const res = await app.inject({ method: 'GET', url: `${AUTH}/nope`, headers: { origin: ORIGIN } });
    assert.equal(res.statusCode, 404);
    assert.equal(typeof res.json().detail, 'string');
    // Without CORS headers the page would see a network error instead of the status.
    assert.equal(res.headers['access-control-allow-origin'], ORIGIN);
  });
});

describe('POST /api/v1/auth/login', () => {
  it('signs the seeded demo account in with a fresh opaque token each time', async () => {
    const app = await makeApp();
    const first = await post(app, 'login', demo);
    assert.equal(first.statusCode, 200);
    const body = first.json();
    assert.deepEqual(
      { user_id: body.user_id, email: body.email, name: body.name },
      { user_id: DEMO_ACCOUNT.user_id, email: DEMO_ACCOUNT.email, name: 'Demo' },
    );
    assert.match(body.token, /^[A-Za-z0-9_-]{43}$/);
    assert.ok(!body.token.includes(DEMO_ACCOUNT.user_id), 'the token carries nothing readable');

    // The address is matched without regard to case or surrounding blanks.
    const second = await post(app, 'login', { email: '  DEMO@Quorvel.app ', password: demo.password });
    assert.equal(second.statusCode, 200);
    assert.notEqual(second.json().token, body.token);
  });

  const refused: Array<[string, object]> = [
    ['a wrong password', { email: demo.email, password: 'quorvel-demo!' }],
    ['an unknown e-mail', { email: 'ninguem@quorvel.app', password: demo.password }],
    ['the password in another case', { email: demo.email, password: 'QUORVEL-DEMO' }],
  ];
  for (const [name, payload] of refused) {
    it(`refuses ${name} with 401 and the same message`, async () => {
      const app = await makeApp();
      const res = await post(app, 'login', payload);
      assert.equal(res.statusCode, 401);
      assert.deepEqual(res.json(), { detail: WRONG_CREDENTIALS });
      assert.equal(res.headers['access-control-allow-origin'], ORIGIN);
    });
  }

  const malformed: Array<[string, unknown, string[][]]> = [
    [
      'an empty object',
      {},
      [
        ['body', 'email'],
        ['body', 'password'],
      ],
    ],
    ['an invalid e-mail', { email: 'demo@', password: 'x' }, [['body', 'email']]],
    ['a password that is not text', { email: demo.email, password: 12345678 }, [['body', 'password']]],
    ['a list instead of an object', [demo], [['body']]],
  ];
  for (const [name, payload, locs] of malformed) {
    it(`answers ${name} with 422 and one detail item per problem`, async () => {
      const app = await makeApp();
      const res = await post(app, 'login', payload);
      assert.equal(res.statusCode, 422);
      const detail = res.json().detail as Array<{ loc: string[]; msg: string; type: string }>;
      assert.deepEqual(
        detail.map((item) => item.loc),
        locs,
      );
      for (const item of detail) {
        assert.equal(typeof item.msg, 'string');
        assert.ok(item.msg.length > 0);
        assert.equal(typeof item.type, 'string');
      }
    });
  }
});

describe('POST /api/v1/auth/signup', () => {
  const ana = { email: 'Ana.Souza@Example.com', password: 'segredo-da-ana', name: '  Ana Souza ' };

  it('creates the account, answers like a sign-in, and the new credentials work from then on', async () => {
    const app = await makeApp();
    const res = await post(app, 'signup', ana);
    assert.equal(res.statusCode, 201);
    const created = res.json();
    assert.equal(created.email, 'ana.souza@example.com');
    assert.equal(created.name, 'Ana Souza');
    assert.match(created.user_id, /^[0-9a-f-]{36}$/);
    assert.match(created.token, /^[A-Za-z0-9_-]{43}$/);

    const login = await post(app, 'login', { email: 'ana.souza@example.com', password: ana.password });
    assert.equal(login.statusCode, 200);
    assert.equal(login.json().user_id, created.user_id);
    const who = await me(app, `Bearer ${created.token}`);
    assert.deepEqual(who.json(), { user_id: created.user_id, email: 'ana.souza@example.com', name: 'Ana Souza' });
  });

  it('refuses an address already taken, in any letter case, with 409', async () => {
    const app = await makeApp();
    assert.equal((await post(app, 'signup', ana)).statusCode, 201);
    for (const email of [ana.email, 'ANA.SOUZA@EXAMPLE.COM', ` ${DEMO_ACCOUNT.email}`]) {
      const res = await post(app, 'signup', { ...ana, email });
      assert.equal(res.statusCode, 409, email);
      assert.deepEqual(res.json(), { detail: EMAIL_TAKEN });
    }
  });

  const malformed: Array<[string, object, Array<[string, string]>]> = [
    ['a 7-character password', { ...ana, password: '1234567' }, [['password', 'string_too_short']]],
    ['no name', { email: ana.email, password: ana.password }, [['name', 'missing']]],
    ['a blank name', { ...ana, name: '   ' }, [['name', 'missing']]],
    ['an address without a domain', { ...ana, email: 'ana@localhost' }, [['email', 'value_error']]],
    [
      'everything wrong at once',
      { email: 'x', password: 'curta', name: '' },
      [
        ['email', 'value_error'],
        ['password', 'string_too_short'],
        ['name', 'missing'],
      ],
    ],
  ];
  for (const [name, payload, expected] of malformed) {
    it(`answers ${name} with a 422 detail list and creates nothing`, async () => {
      const app = await makeApp();
      const res = await post(app, 'signup', payload);
      assert.equal(res.statusCode, 422);
      const detail = res.json().detail as Array<{ loc: string[]; msg: string; type: string }>;
      assert.deepEqual(
        detail.map((item) => [item.loc[1], item.type]),
        expected,
      );
      assert.ok(detail.every((item) => item.loc[0] === 'body' && item.msg.length > 0));
      const later = await post(app, 'login', { email: ana.email, password: ana.password });
      assert.equal(later.statusCode, 401);
    });
  }

  it("says the password's minimum length in the message the form shows", async () => {
    const app = await makeApp();
    const res = await post(app, 'signup', { ...ana, password: '1234567' });
    assert.deepEqual(res.json().detail[0].msg, 'A senha deve ter pelo menos 8 caracteres.');
  });

  it('is refused with 403 while sign-up is disabled, before looking at the input', async () => {
    const app = await makeApp({ testMode: true });
    await app.inject({ method: 'POST', url: '/__test/config', payload: { signup_enabled: false } });
    for (const payload of [ana, {}]) {
      const res = await post(app, 'signup', payload);
      assert.equal(res.statusCode, 403);
      assert.deepEqual(res.json(), { detail: SIGNUP_DISABLED });
    }
    // Existing accounts still sign in.
    assert.equal((await post(app, 'login', demo)).statusCode, 200);
  });
});

describe('the signed-in guard (GET /api/v1/auth/me)', () => {
  it('answers the user of a valid bearer token', async () => {
    const app = await makeApp();
    const { token } = (await post(app, 'login', demo)).json();
    for (const header of [`Bearer ${token}`, `bearer  ${token}`]) {
      const res = await me(app, header);
      assert.equal(res.statusCode, 200, header);
      assert.deepEqual(res.json(), { user_id: 'u-demo', email: DEMO_ACCOUNT.email, name: 'Demo' });
    }
  });

  const refused: Array<[string, (token: string) => string | undefined]> = [
    ['no Authorization header', () => undefined],
    ['an unknown token', () => 'Bearer aW52ZW50ZWQ'],
    ['another scheme', (token) => `Basic ${token}`],
    ['the bare token', (token) => token],
    ['an empty bearer', () => 'Bearer '],
    ['a token with extra text', (token) => `Bearer ${token} x`],
  ];
  for (const [name, header] of refused) {
    it(`answers ${name} with 401 "${SESSION_EXPIRED}"`, async () => {
      const app = await makeApp();
      const { token } = (await post(app, 'login', demo)).json();
      const res = await me(app, header(token));
      assert.equal(res.statusCode, 401);
      assert.deepEqual(res.json(), { detail: SESSION_EXPIRED });
      assert.equal(res.headers['www-authenticate'], 'Bearer');
      assert.equal(res.headers['access-control-allow-origin'], ORIGIN);
    });
  }

  it('forgets every token when the service is reset', async () => {
    const app = await makeApp({ testMode: true });
    const { token } = (await post(app, 'login', demo)).json();
    await app.inject({ method: 'POST', url: '/__test/reset' });
    assert.equal((await me(app, `Bearer ${token}`)).statusCode, 401);
  });

  const headers: Array<[string | undefined, string | undefined]> = [
    ['Bearer abc', 'abc'],
    ['BEARER\tabc ', 'abc'],
    ['Bearer', undefined],
    ['Bearer a b', undefined],
    ['Token abc', undefined],
    [undefined, undefined],
  ];
  for (const [header, token] of headers) {
    it(`reads ${JSON.stringify(header)} as ${JSON.stringify(token)}`, () => {
      assert.equal(bearerToken(header), token);
    });
  }
});

describe('password hashes', () => {
  it('salts every hash, verifies the right password and refuses others', async () => {
    const first = await hashPassword('segredo-da-ana');
    const second = await hashPassword('segredo-da-ana');
    assert.notDeepEqual(first.salt, second.salt);
    assert.notDeepEqual(first.hash, second.hash);
    assert.ok(!first.hash.toString('utf8').includes('segredo'));
    assert.equal(await verifyPassword('segredo-da-ana', first), true);
    assert.equal(await verifyPassword('segredo-da-ana', second), true);
    assert.equal(await verifyPassword('segredo-da-an', first), false);
  });
});
