import { mkdirSync, readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { type Browser, chromium } from "playwright-core";
import { buildClient, type ClientDist, usePrebuiltClient } from "./client-build.ts";
import { OUT_DIR } from "./paths.ts";
import { DemoService } from "./service.ts";
import { type StaticServer, startStaticServer } from "./static-server.ts";

export const CHROMIUM = process.env.E2E_CHROMIUM || "/usr/bin/chromium";

export interface BuildInfo {
  version: string;
  revision: string;
  builtAt: string;
  platform: string;
}

/** Everything a run shares: one service, one built interface, its server and one browser. */
export interface Harness {
  service: DemoService;
  dist: ClientDist;
  server: StaticServer;
  browser: Browser;
  buildInfo: BuildInfo;
}

let current: Harness | undefined;

export function harness(): Harness {
  if (!current) throw new Error("the e2e harness is not started (run the tests through run.ts)");
  return current;
}

function log(message: string): void {
  process.stderr.write(`[e2e] ${message}\n`);
}

export async function startHarness(): Promise<Harness> {
  mkdirSync(OUT_DIR, { recursive: true });
  const service = new DemoService();
  const prebuilt = process.env.E2E_CLIENT_DIST;
  // A prebuilt interface has its service origin compiled in; the service must listen there.
  const wanted = prebuilt ? new URL(process.env.E2E_SERVICE_ORIGIN || "http://127.0.0.1:8787") : undefined;
  await service.start(wanted ? Number(wanted.port) : 0);
  log(`demo service at ${service.origin}`);

  try {
    const started = Date.now();
    const launching = chromium.launch({
      executablePath: CHROMIUM,
      headless: true,
      // launch() gives every run a fresh temporary profile.
      args: [
        "--no-sandbox",
        "--disable-gpu",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
      ],
    });
    let dist: ClientDist;
    try {
      dist = prebuilt ? usePrebuiltClient(prebuilt, service.origin) : await buildClient(service.origin);
    } catch (error) {
      await (await launching).close();
      throw error;
    }
    const browser = await launching;
    log(`${dist.built ? "built the interface" : "using the prebuilt interface"} in ${dist.dir} (${Date.now() - started} ms)`);
    const server = await startStaticServer(dist.dir, { serviceOrigin: service.origin });
    log(`interface at ${server.origin}`);
    const buildInfo = JSON.parse(readFileSync(join(dist.dir, "build.json"), "utf8")) as BuildInfo;
    current = { service, dist, server, browser, buildInfo };
    return current;
  } catch (error) {
    await service.stop();
    throw error;
  }
}

export async function stopHarness(): Promise<void> {
  const h = current;
  current = undefined;
  if (!h) return;
  await Promise.allSettled([h.browser.close(), h.server.close(), h.service.stop()]);
  if (h.dist.built) rmSync(h.dist.dir, { recursive: true, force: true });
}
