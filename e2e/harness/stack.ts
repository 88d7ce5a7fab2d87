import { mkdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { buildClient, type ClientDist, usePrebuiltClient } from './client-build.ts';
import { OUT_DIR } from './paths.ts';
import { DemoService } from './service.ts';
import { type StaticServer, startStaticServer } from './static-server.ts';

export interface BuildInfo {
  version: string;
  revision: string;
  builtAt: string;
  platform: string;
}

/**
 * What one test worker runs its tests against: its own demo service, the
 * interface built for that service's origin, and the server that serves it.
 * Each worker has its own, so a test that stops the service or resets it
 * disturbs no test running in another worker.
 */
export interface Stack {
  service: DemoService;
  /** Where the interface is served, e.g. http://127.0.0.1:40123. */
  origin: string;
  buildInfo: BuildInfo;
  stop(): Promise<void>;
}

function log(message: string): void {
  process.stderr.write(`[e2e] ${message}\n`);
}

/**
 * Starts the demo service with `--test` on a free port, builds the interface
 * for that origin and serves it. With E2E_CLIENT_DIST set, serves that
 * prebuilt interface instead; its service origin is compiled in, so the
 * service listens on E2E_SERVICE_ORIGIN's port (and only one worker can run).
 */
export async function startStack(): Promise<Stack> {
  mkdirSync(OUT_DIR, { recursive: true });
  const service = new DemoService();
  const prebuilt = process.env.E2E_CLIENT_DIST;
  const wanted = prebuilt ? new URL(process.env.E2E_SERVICE_ORIGIN || 'http://127.0.0.1:8787') : undefined;
  await service.start(wanted ? Number(wanted.port) : 0);

  let dist: ClientDist | undefined;
  let server: StaticServer | undefined;
  try {
    const started = Date.now();
    dist = prebuilt ? usePrebuiltClient(prebuilt, service.origin) : await buildClient(service.origin);
    server = await startStaticServer(dist.dir, { serviceOrigin: service.origin });
    log(
      `service ${service.origin}, interface ${server.origin} ` +
        `(${dist.built ? `built in ${Date.now() - started} ms` : `prebuilt in ${dist.dir}`})`,
    );
    const buildInfo = JSON.parse(readFileSync(join(dist.dir, 'build.json'), 'utf8')) as BuildInfo;
    const [builtDist, runningServer] = [dist, server];
    return {
      service,
      origin: server.origin,
      buildInfo,
      async stop() {
        await Promise.allSettled([runningServer.close(), service.stop()]);
        if (builtDist.built) rmSync(builtDist.dir, { recursive: true, force: true });
      },
    };
  } catch (error) {
    await Promise.allSettled([server?.close(), service.stop()]);
    if (dist?.built) rmSync(dist.dir, { recursive: true, force: true });
    throw error;
  }
}
