import { expect, test as base } from '@playwright/test';
import { type AppPage, type OpenOptions, openApp } from './app.ts';
import type { DemoService } from './service.ts';
import { type Stack, startStack } from './stack.ts';

interface WorkerFixtures {
  /** This worker's demo service, built interface and its server. */
  stack: Stack;
}

interface TestFixtures {
  /** This worker's demo service, back in its seed state (and running) for the test. */
  service: DemoService;
  /**
   * Opens the interface in the test's page with the fake host. When the test
   * ends, it fails if the page threw an uncaught error or broke the content policy.
   */
  openApp: (options?: OpenOptions) => Promise<AppPage>;
}

export const test = base.extend<TestFixtures, WorkerFixtures>({
  stack: [
    // eslint-disable-next-line no-empty-pattern -- a worker fixture that needs no other fixture
    async ({}, use) => {
      const stack = await startStack();
      try {
        await use(stack);
      } finally {
        await stack.stop();
      }
    },
    // Building the interface takes a while on a busy machine, longer while another worker builds.
    { scope: 'worker', timeout: 300_000 },
  ],

  service: async ({ stack }, use) => {
    await stack.service.reset();
    await use(stack.service);
  },

  openApp: async ({ page, stack, service: _fresh }, use) => {
    let opened: AppPage | undefined;
    await use(async (options) => {
      if (opened) throw new Error('openApp opens the one page of a test; call it once');
      opened = await openApp(page, stack, options);
      return opened;
    });
    if (!opened) return;
    expect(opened.trouble.cspViolations, 'content policy violations').toEqual([]);
    expect(opened.trouble.pageErrors, 'uncaught page errors').toEqual([]);
  },
});

export { expect };
