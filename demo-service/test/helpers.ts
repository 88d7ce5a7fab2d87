import assert from 'node:assert/strict';
import type { FastifyInstance } from 'fastify';
import { after } from 'node:test';
import { buildApp, type AppOptions } from '../src/app.ts';
import { DEMO_ACCOUNT } from '../src/state.ts';

/** A fresh service for one test file, closed when the file ends. */
export async function makeApp(options: AppOptions = {}): Promise<FastifyInstance> {
  const app = await buildApp(options);
  after(() => app.close());
  return app;
}

/** A fresh test-mode service on which `token` is a session of the demo player. */
export async function demoPlayerApp(token: string, options: AppOptions = {}): Promise<FastifyInstance> {
  const app = await makeApp({ ...options, testMode: true });
  const res = await app.inject({
    method: 'POST',
    url: '/__test/sessions',
    payload: { token, user_id: DEMO_ACCOUNT.user_id, email: DEMO_ACCOUNT.email, name: DEMO_ACCOUNT.name },
  });
  assert.equal(res.statusCode, 201);
  return app;
}
