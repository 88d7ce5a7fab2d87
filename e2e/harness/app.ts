import { join } from 'node:path';
import type { BrowserContext, Page } from '@playwright/test';
import { DEMO_SESSION, type FakeHostConfig, FakeHostHandle, installFakeHost } from './fake-host.ts';
import { OUT_DIR } from './paths.ts';
import type { Stack } from './stack.ts';

export const WIDE = { width: 1280, height: 860 };
export const NARROW = { width: 600, height: 900 };
/** A phone held upright. */
export const PHONE = { width: 390, height: 844 };

export interface OpenOptions {
  viewport?: { width: number; height: number };
  /** Fake host settings; the session defaults to a signed-in demo user. */
  host?: FakeHostConfig;
  /** Path and fragment to open, e.g. "/#/board". */
  path?: string;
  /** Runs in the page before any of its scripts (e.g. to listen for window events). */
  initScript?: string;
}

/** What went wrong in the page since it was opened, across reloads. */
export interface PageTrouble {
  /** Uncaught exceptions. */
  pageErrors: string[];
  /** Console messages of type error (failed loads included). */
  consoleErrors: string[];
  /** Content policy violations the page reported. */
  cspViolations: string[];
}

export interface AppPage {
  page: Page;
  context: BrowserContext;
  host: FakeHostHandle;
  trouble: PageTrouble;
  /** Saves a screenshot into e2e/.out/<name>.png and returns its path. */
  screenshot(name: string): Promise<string>;
}

const CSP_BINDING = '__e2eReportCspViolation';
// Reported to the test as they happen, so a reload loses none.
const WATCH_SCRIPT = `
  document.addEventListener("securitypolicyviolation", (e) => {
    window.${CSP_BINDING}(e.violatedDirective + " blocked " + (e.blockedURI || "inline"));
  });
`;

/**
 * Opens the interface in the test's page with the fake host installed before
 * any page script, and starts recording what goes wrong in it.
 */
export async function openApp(page: Page, stack: Stack, options: OpenOptions = {}): Promise<AppPage> {
  const context = page.context();
  if (options.viewport) await page.setViewportSize(options.viewport);
  const hostConfig: FakeHostConfig = { session: DEMO_SESSION, ...options.host };
  // The stored session must be one the service knows, or its events stream signs the user out.
  if (hostConfig.session) await stack.service.registerSession(hostConfig.session);
  await installFakeHost(context, hostConfig);

  const trouble: PageTrouble = { pageErrors: [], consoleErrors: [], cspViolations: [] };
  await context.exposeBinding(CSP_BINDING, (_source, text: string) => void trouble.cspViolations.push(text));
  await context.addInitScript({ content: WATCH_SCRIPT });
  if (options.initScript) await context.addInitScript({ content: options.initScript });
  page.on('pageerror', (error) => trouble.pageErrors.push(error.message));
  page.on('console', (message) => {
    if (message.type() !== 'error') return;
    const { url, lineNumber } = message.location();
    trouble.consoleErrors.push(url ? `${message.text()} (${url}:${lineNumber})` : message.text());
  });

  await page.goto(`${stack.origin}${options.path ?? '/'}`);
  return {
    page,
    context,
    host: new FakeHostHandle(page),
    trouble,
    async screenshot(name) {
      const file = join(OUT_DIR, `${name}.png`);
      await page.screenshot({ path: file, fullPage: false });
      return file;
    },
  };
}
