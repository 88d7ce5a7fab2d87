import type { FastifyInstance } from 'fastify';
import { after } from 'node:test';
import { buildApp, type AppOptions } from '../src/app.ts';

/** A fresh service for one test file, closed when the file ends. */
export async function makeApp(options: AppOptions = {}): Promise<FastifyInstance> {
  const app = await buildApp(options);
  after(() => app.close());
  return app;
}
