import { defineConfig } from '@playwright/test';
import { TIME_ZONE } from './harness/time-zone.ts';

// Debian's Chromium; no browser is ever downloaded.
const CHROMIUM = process.env.E2E_CHROMIUM || '/usr/bin/chromium';

export default defineConfig({
  testDir: 'tests',
  testMatch: '*.test.ts',
  outputDir: '.out/test-results',
  // A prebuilt interface talks to one fixed service origin, which only one worker can own.
  workers: process.env.E2E_CLIENT_DIST ? 1 : 2,
  // Each worker runs its files one test at a time against its own service.
  fullyParallel: false,
  forbidOnly: Boolean(process.env.CI),
  retries: 0,
  timeout: 120_000,
  expect: { timeout: 10_000 },
  reporter: [['list']],
  use: {
    browserName: 'chromium',
    headless: true,
    launchOptions: {
      executablePath: CHROMIUM,
      args: [
        // Running as root needs it; the tests load only the local interface.
        '--no-sandbox',
        '--disable-gpu',
        '--no-first-run',
        // The network is closed: nothing in the background reaches out.
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        // A microphone that plays a tone and is granted without a prompt, for dictation.
        '--use-fake-device-for-media-stream',
        '--use-fake-ui-for-media-stream',
      ],
    },
    viewport: { width: 1280, height: 860 },
    locale: 'pt-BR',
    timezoneId: TIME_ZONE,
    actionTimeout: 15_000,
    navigationTimeout: 30_000,
    trace: 'retain-on-failure',
    screenshot: 'only-on-failure',
  },
});
