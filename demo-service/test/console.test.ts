import assert from 'node:assert/strict';
import type { FastifyInstance } from 'fastify';
import { describe, it } from 'node:test';
import { CAPABILITIES, DELETE_READY_MS, EVALUATION_READY_MS, GENERATED_CUSTOMERS } from '../src/console.ts';
import { DEMO_OPERATOR, DEMO_SUPPORT } from '../src/state.ts';
import { makeApp } from './helpers.ts';

const OPERATOR = 'tok-operator';
const SUPPORT = 'tok-support';
const CUSTOMER = 'tok-customer';
const auth = (token: string) => ({ authorization: `Bearer ${token}` });

async function setup(): Promise<FastifyInstance> {
  const app = await makeApp({ testMode: true });
  for (const [token, account] of [
    [OPERATOR, DEMO_OPERATOR],
    [SUPPORT, DEMO_SUPPORT],
    [CUSTOMER, { user_id: 'cliente-001', email: 'cliente001@exemplo.com.br', name: 'Ana Almeida' }],
  ] as const) {
    const { user_id, email, name } = account;
    const res = await app.inject({ method: 'POST', url: '/__test/sessions', payload: { token, user_id, email, name } });
    assert.equal(res.statusCode, 201);
  }
  return app;
}

const get = (app: FastifyInstance, url: string, token = OPERATOR) =>
  app.inject({ url: `/api/v1/admin/${url}`, headers: auth(token) });
const post = (
  app: FastifyInstance,
  url: string,
  payload: unknown,
  token = OPERATOR,
  method: 'POST' | 'PATCH' = 'POST',
) => app.inject({ method, url: `/api/v1/admin/${url}`, headers: auth(token), payload: payload as object });
const advance = (app: FastifyInstance, ms: number) =>
  app.inject({ method: 'POST', url: '/__test/clock', payload: { advance_ms: ms } });

describe('console access', () => {
  it('gives each seeded account its capabilities and answers 403 per missing one', async () => {
    const app = await setup();
    assert.deepEqual((await get(app, 'access')).json(), { capabilities: CAPABILITIES });
    assert.deepEqual((await get(app, 'access', SUPPORT)).json(), { capabilities: ['audit:read'] });
    assert.deepEqual((await get(app, 'access', CUSTOMER)).json(), { capabilities: [] });
    for (const [url, capability] of [
      ['customers', 'customers:read'],
      ['traces', 'traces:read'],
      ['configs', 'config:read'],
    ]) {
      const res = await get(app, url!, SUPPORT);
      assert.equal(res.statusCode, 403);
      assert.match((res.json() as { detail: string }).detail, new RegExp(capability!));
    }
    assert.equal((await get(app, 'audit', SUPPORT)).statusCode, 200);
    assert.equal((await get(app, 'audit', CUSTOMER)).statusCode, 403);
  });
});

describe('customers', () => {
  it('lists the generated customers in pages and finds them by name or e-mail', async () => {
    const app = await setup();
    const first = (await get(app, 'customers?q=&offset=0&limit=30')).json() as { total: number; results: unknown[] };
    // The generated ones and the demo player; no operator.
    assert.equal(first.total, GENERATED_CUSTOMERS + 1);
    assert.equal(first.results.length, 30);
    const last = (await get(app, 'customers?offset=60&limit=30')).json() as { results: unknown[] };
    assert.equal(last.results.length, GENERATED_CUSTOMERS + 1 - 60);
    const found = (await get(app, `customers?q=${encodeURIComponent('CLIENTE007@')}`)).json() as {
      results: Array<{ user_id: string }>;
    };
    assert.deepEqual(
      found.results.map((item) => item.user_id),
      ['cliente-007'],
    );
  });

  it('suspending locks the customer out, revoking ends its sessions; both audited with their reason', async () => {
    const app = await setup();
    assert.equal(
      (await post(app, 'customers/cliente-001/status', { reason: 'ab', status: 'suspended' }, OPERATOR, 'PATCH'))
        .statusCode,
      422,
    );
    const suspended = await post(
      app,
      'customers/cliente-001/status',
      { reason: 'Fraude suspeita', status: 'suspended' },
      OPERATOR,
      'PATCH',
    );
    assert.equal(suspended.statusCode, 204);
    assert.equal((await app.inject({ url: '/api/v1/auth/me', headers: auth(CUSTOMER) })).statusCode, 403);
    await post(app, 'customers/cliente-001/status', { reason: 'Verificado', status: 'active' }, OPERATOR, 'PATCH');
    assert.equal((await app.inject({ url: '/api/v1/auth/me', headers: auth(CUSTOMER) })).statusCode, 200);

    assert.equal(
      (await post(app, 'customers/cliente-001/revoke-sessions', { reason: 'Pedido do cliente' })).statusCode,
      200,
    );
    assert.equal((await app.inject({ url: '/api/v1/auth/me', headers: auth(CUSTOMER) })).statusCode, 401);

    const audit = (await get(app, 'audit?offset=0&limit=30', SUPPORT)).json() as {
      results: Array<{ action: string; reason: string; actor_id: string; subject_id: string }>;
    };
    assert.deepEqual(
      audit.results.map((entry) => [entry.action, entry.reason, entry.actor_id, entry.subject_id]),
      [
        ['customer.revoke_sessions', 'Pedido do cliente', 'u-operador', 'cliente-001'],
        ['customer.reactivate', 'Verificado', 'u-operador', 'cliente-001'],
        ['customer.suspend', 'Fraude suspeita', 'u-operador', 'cliente-001'],
      ],
    );
  });

  it('exports a real zip holding the customer as JSON', async () => {
    const app = await setup();
    const res = await post(app, 'customers/cliente-002/archive', { reason: 'Pedido LGPD' });
    assert.equal(res.statusCode, 200);
    assert.equal(res.headers['content-type'], 'application/zip');
    const zip = res.rawPayload;
    assert.equal(zip.readUInt32LE(0), 0x04034b50);
    const nameLength = zip.readUInt16LE(26);
    assert.equal(zip.subarray(30, 30 + nameLength).toString(), 'cliente.json');
    const size = zip.readUInt32LE(18);
    const json = JSON.parse(zip.subarray(30 + nameLength, 30 + nameLength + size).toString()) as {
      user: { id: string; email: string };
    };
    assert.deepEqual(json.user.id, 'cliente-002');
  });

  it('deletes only with the typed e-mail, through a job that ends READY, or ERROR on the control', async () => {
    const app = await setup();
    const wrong = await post(app, 'customers/cliente-003/delete', { reason: 'Pedido', confirmation_email: 'x@y.z' });
    assert.equal(wrong.statusCode, 422);
    const started = await post(app, 'customers/cliente-003/delete', {
      reason: 'Pedido do titular',
      confirmation_email: '  CLIENTE003@exemplo.com.br ',
    });
    assert.equal(started.statusCode, 202);
    const job = started.json() as { id: string; status: string };
    assert.equal(job.status, 'QUEUED');
    const read = async (token = OPERATOR) =>
      (await app.inject({ url: `/api/v1/teaching/jobs/${job.id}`, headers: auth(token) })).json() as {
        status: string;
        error: unknown;
      };
    assert.equal(
      (await app.inject({ url: `/api/v1/teaching/jobs/${job.id}`, headers: auth(SUPPORT) })).statusCode,
      404,
    );
    await advance(app, DELETE_READY_MS / 2);
    assert.equal((await read()).status, 'RUNNING');
    await advance(app, DELETE_READY_MS);
    assert.equal((await read()).status, 'READY');
    assert.equal((await get(app, 'customers/cliente-003')).statusCode, 404);

    await app.inject({ method: 'POST', url: '/__test/admin/fail-next-delete', payload: {} });
    const failing = (
      await post(app, 'customers/cliente-004/delete', {
        reason: 'Pedido',
        confirmation_email: 'cliente004@exemplo.com.br',
      })
    ).json() as { id: string };
    await advance(app, DELETE_READY_MS);
    const failed = (
      await app.inject({ url: `/api/v1/teaching/jobs/${failing.id}`, headers: auth(OPERATOR) })
    ).json() as {
      status: string;
      error: unknown;
    };
    assert.deepEqual([failed.status, failed.error], ['ERROR', null]);
    const still = (await get(app, 'customers/cliente-004')).json() as { user: { status: string } };
    assert.equal(still.user.status, 'suspended');
  });
});

describe('traces and configurations', () => {
  it('gives traces without content unless traces:content asks for it, auditing each view', async () => {
    const app = await setup();
    const page = (await get(app, 'traces?page=1&days=90')).json() as { results: Array<{ id: string }> };
    assert.equal(page.results.length, 20);
    const id = page.results[1]!.id;
    const bare = (await get(app, `traces/${id}?content=false`)).json() as { steps: Array<Record<string, unknown>> };
    assert.ok(bare.steps.length > 0);
    assert.ok(bare.steps.every((step) => !('input' in step) && !('output' in step)));
    const full = (await get(app, `traces/${id}?content=true`)).json() as { steps: Array<Record<string, unknown>> };
    assert.ok(full.steps.every((step) => 'input' in step));
    const audit = (await get(app, 'audit')).json() as { results: Array<{ action: string }> };
    assert.deepEqual(
      audit.results.map((entry) => entry.action),
      ['trace.content_viewed'],
    );
  });

  it('a draft version passes its test after the evaluation job, then publishes; pending on the control', async () => {
    const app = await setup();
    const draft = await post(app, 'configs/study-deep/versions', {
      model: 'o4-mini',
      instructions: 'Seja breve.',
      reason: 'Teste',
    });
    assert.equal(draft.statusCode, 201);
    const { version } = draft.json() as { version: number };
    assert.equal((await post(app, 'configs/study-deep/activate', { version, reason: 'Publicar' })).statusCode, 409);
    const job = (await post(app, `configs/study-deep/versions/${version}/evaluate`, {})).json() as {
      id: string;
      kind: string;
    };
    assert.equal(job.kind, 'CONFIG_EVAL');
    await advance(app, EVALUATION_READY_MS);
    const done = (await app.inject({ url: `/api/v1/teaching/jobs/${job.id}`, headers: auth(OPERATOR) })).json() as {
      status: string;
    };
    assert.equal(done.status, 'READY');
    await app.inject({ method: 'POST', url: '/__test/admin/activation-pending', payload: { pending: true } });
    const published = await post(app, 'configs/study-deep/activate', { version, reason: 'Publicar' });
    assert.deepEqual(published.json(), { version, registry_state: 'pending' });
    const configs = (await get(app, 'configs')).json() as {
      results: Array<{ name: string; model: string; version: number }>;
    };
    const deep = configs.results.find((item) => item.name === 'study-deep')!;
    assert.deepEqual([deep.model, deep.version], ['o4-mini', version]);
  });
});
