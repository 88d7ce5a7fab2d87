import assert from "node:assert/strict";
import { join } from "node:path";
import type { TestContext } from "node:test";
import type { BrowserContext, Page } from "playwright-core";
import { DEMO_SESSION, type FakeHostConfig, FakeHostHandle, installFakeHost } from "./fake-host.ts";
import { harness } from "./harness.ts";
import { OUT_DIR } from "./paths.ts";

export const WIDE = { width: 1280, height: 860 };
export const NARROW = { width: 600, height: 900 };

/** Actions and assertions wait this long before failing. */
const ACTION_TIMEOUT_MS = 15_000;

export interface OpenOptions {
  viewport?: { width: number; height: number };
  /** Fake host settings; the session defaults to a signed-in demo user. */
  host?: FakeHostConfig;
  /** Path and fragment to open, e.g. "/#/board". */
  path?: string;
  /** Runs in the page before any of its scripts (e.g. to listen for window events). */
  initScript?: string;
}

export interface AppPage {
  page: Page;
  context: BrowserContext;
  host: FakeHostHandle;
  /** Saves a screenshot into e2e/.out/<name>.png and returns its path. */
  screenshot(name: string): Promise<string>;
}

// Recorded in the page so that CSP mistakes fail the test that caused them.
const WATCH_SCRIPT = `
  window.__cspViolations = [];
  document.addEventListener("securitypolicyviolation", (e) => {
    window.__cspViolations.push(e.violatedDirective + " blocked " + (e.blockedURI || "inline"));
  });
`;

/**
 * Opens the interface in a fresh browser context (fresh storage) with the
 * fake host installed. When the test ends the context closes, after checking
 * that the page threw no uncaught error and broke no content policy.
 */
export async function openApp(t: TestContext, options: OpenOptions = {}): Promise<AppPage> {
  const { browser, server } = harness();
  const context = await browser.newContext({ viewport: options.viewport ?? WIDE, locale: "pt-BR" });
  context.setDefaultTimeout(ACTION_TIMEOUT_MS);
  const hostConfig: FakeHostConfig = { session: DEMO_SESSION, ...options.host };
  // The stored session must be one the service knows, or its events stream signs the user out.
  if (hostConfig.session) await harness().service.registerSession(hostConfig.session);
  await installFakeHost(context, hostConfig);
  await context.addInitScript({ content: WATCH_SCRIPT });
  if (options.initScript) await context.addInitScript({ content: options.initScript });

  const page = await context.newPage();
  const pageErrors: string[] = [];
  page.on("pageerror", (error) => pageErrors.push(error.message));

  t.after(async () => {
    try {
      const violations = page.isClosed()
        ? []
        : ((await page.evaluate("window.__cspViolations || []").catch(() => [])) as string[]);
      assert.deepEqual(violations, [], "content policy violations");
      assert.deepEqual(pageErrors, [], "uncaught page errors");
    } finally {
      await context.close();
    }
  });

  await page.goto(`${server.origin}${options.path ?? "/"}`);
  return {
    page,
    context,
    host: new FakeHostHandle(page),
    async screenshot(name) {
      const file = join(OUT_DIR, `${name}.png`);
      await page.screenshot({ path: file, fullPage: false });
      return file;
    },
  };
}
