import assert from 'node:assert/strict';
import type { FastifyInstance } from 'fastify';
import { describe, it } from 'node:test';
import { DEMO_OAUTH_REQUEST_ID, hashKey } from '../src/integrations.ts';
import { demoPlayerApp } from './helpers.ts';

const TOKEN = 'tok-integrations';
const OTHER = 'tok-other';
const auth = (token = TOKEN) => ({ authorization: `Bearer ${token}` });

async function setup(): Promise<FastifyInstance> {
  const app = await demoPlayerApp(TOKEN);
  await app.inject({
    method: 'POST',
    url: '/__test/sessions',
    payload: { token: OTHER, user_id: 'u-other', email: 'outra@exemplo.com', name: 'Outra' },
  });
  return app;
}

describe('agent access keys', () => {
  it('gives the key once, keeps only its hash and prefix, and a revoked key stops opening anything', async () => {
    const app = await setup();
    const created = await app.inject({
      method: 'POST',
      url: '/api/v1/integrations/mcp',
      headers: auth(),
      payload: { name: '  Professor ', scopes: ['study:write', 'study:read'], expires_in_days: null },
    });
    assert.equal(created.statusCode, 201);
    const { token, id, name } = created.json() as { token: string; id: string; name: string };
    assert.equal(name, 'Professor');
    assert.ok(token.length > 20);

    const stored = (await app.inject({ url: '/__test/integrations/accesses' })).json() as Array<
      Record<string, unknown>
    >;
    assert.equal(stored.length, 1);
    assert.equal(stored[0]!.token_hash, hashKey(token));
    assert.equal(stored[0]!.token_prefix, token.slice(0, 8));
    assert.ok(!JSON.stringify(stored).includes(token), 'the key itself is kept nowhere');

    const list = (await app.inject({ url: '/api/v1/integrations/mcp', headers: auth() })).json() as Array<
      Record<string, unknown>
    >;
    assert.deepEqual(
      list.map((item) => [item.name, item.scopes, item.active, item.expires_at, 'token_hash' in item, 'token' in item]),
      [['Professor', ['study:read', 'study:write'], true, null, false, false]],
    );
    // Another account neither sees nor touches it.
    assert.deepEqual((await app.inject({ url: '/api/v1/integrations/mcp', headers: auth(OTHER) })).json(), []);
    const foreign = await app.inject({ method: 'DELETE', url: `/api/v1/integrations/mcp/${id}`, headers: auth(OTHER) });
    assert.equal(foreign.statusCode, 404);

    const revoked = await app.inject({ method: 'DELETE', url: `/api/v1/integrations/mcp/${id}`, headers: auth() });
    assert.equal(revoked.statusCode, 204);
    const after = (await app.inject({ url: '/api/v1/integrations/mcp', headers: auth() })).json() as Array<
      Record<string, unknown>
    >;
    assert.equal(after[0]!.active, false);
    assert.equal(typeof after[0]!.revoked_at, 'string');
    const edit = await app.inject({
      method: 'PATCH',
      url: `/api/v1/integrations/mcp/${id}`,
      headers: auth(),
      payload: { name: 'x', scopes: ['study:read'] },
    });
    assert.equal(edit.statusCode, 409);
  });

  it('refuses bad input with a text', async () => {
    const app = await setup();
    for (const payload of [
      { name: ' ', scopes: ['study:read'], expires_in_days: 30 },
      { name: 'a'.repeat(101), scopes: ['study:read'], expires_in_days: 30 },
      { name: 'a', scopes: [], expires_in_days: 30 },
      { name: 'a', scopes: ['admin:all'], expires_in_days: 30 },
      { name: 'a', scopes: ['study:read'], expires_in_days: 0 },
    ]) {
      const res = await app.inject({ method: 'POST', url: '/api/v1/integrations/mcp', headers: auth(), payload });
      assert.equal(res.statusCode, 422, JSON.stringify(payload));
      assert.equal(typeof (res.json() as { detail: unknown }).detail, 'string');
    }
  });
});

describe('consent requests', () => {
  const decide = (app: FastifyInstance, id: string, payload: object, token = TOKEN) =>
    app.inject({
      method: 'POST',
      url: `/api/v1/integrations/mcp/oauth/requests/${encodeURIComponent(id)}/decision`,
      headers: auth(token),
      payload,
    });

  it('shows the seeded request, answers once with code and state, and grants only what was asked', async () => {
    const app = await setup();
    const shown = await app.inject({
      url: `/api/v1/integrations/mcp/oauth/requests/${DEMO_OAUTH_REQUEST_ID}`,
      headers: auth(),
    });
    assert.equal(shown.statusCode, 200);
    const body = shown.json() as { client_name: string; redirect_uri: string; scopes: string[] };
    assert.equal(new URL(body.redirect_uri).hostname, 'localhost');
    assert.deepEqual(body.scopes, ['cards:read', 'study:read', 'study:write']);

    assert.equal(
      (await decide(app, DEMO_OAUTH_REQUEST_ID, { approve: true, scopes: ['study:delete'], expires_in_days: 30 }))
        .statusCode,
      422,
    );
    // Someone else's request is not there for them.
    assert.equal((await decide(app, DEMO_OAUTH_REQUEST_ID, { approve: false }, OTHER)).statusCode, 404);

    const approved = await decide(app, DEMO_OAUTH_REQUEST_ID, {
      approve: true,
      scopes: ['study:read'],
      expires_in_days: 90,
    });
    assert.equal(approved.statusCode, 200);
    const back = new URL((approved.json() as { redirect_url: string }).redirect_url);
    assert.equal(back.origin + back.pathname, body.redirect_uri);
    assert.ok(back.searchParams.get('code'));
    assert.ok(back.searchParams.get('state'));
    const list = (await app.inject({ url: '/api/v1/integrations/mcp', headers: auth() })).json() as Array<{
      name: string;
      scopes: string[];
    }>;
    assert.deepEqual(
      list.map((item) => [item.name, item.scopes]),
      [[body.client_name, ['study:read']]],
    );

    assert.equal((await decide(app, DEMO_OAUTH_REQUEST_ID, { approve: false })).statusCode, 409);
  });

  it('a refusal returns with an error and no access; an old request is gone', async () => {
    const app = await setup();
    const made = await app.inject({
      method: 'POST',
      url: '/__test/integrations/oauth-requests',
      payload: { user_id: 'u-demo', redirect_uri: 'https://agente.exemplo.com/cb', ttl_ms: 1000 },
    });
    const { id } = made.json() as { id: string };
    const refused = await decide(app, id, { approve: false, scopes: [], expires_in_days: 30 });
    assert.equal(
      new URL((refused.json() as { redirect_url: string }).redirect_url).searchParams.get('error'),
      'access_denied',
    );
    assert.deepEqual((await app.inject({ url: '/api/v1/integrations/mcp', headers: auth() })).json(), []);

    const late = (
      await app.inject({
        method: 'POST',
        url: '/__test/integrations/oauth-requests',
        payload: { user_id: 'u-demo', ttl_ms: 1000 },
      })
    ).json() as { id: string };
    await app.inject({ method: 'POST', url: '/__test/clock', payload: { advance_ms: 2000 } });
    const expired = await app.inject({ url: `/api/v1/integrations/mcp/oauth/requests/${late.id}`, headers: auth() });
    assert.equal(expired.statusCode, 410);
  });
});
