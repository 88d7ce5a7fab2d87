// The end-to-end set-up (system Chromium, pt-BR, São Paulo time) for the board
// bench; run from e2e/, whose packages it uses: see README.md.
import base from '../e2e/playwright.config.ts';

export default {
  ...base,
  testDir: '.',
  testMatch: 'board-*.bench.ts',
  outputDir: '../e2e/.out/bench-results',
  workers: 1,
  timeout: 600_000,
  // A trace snapshots the page around every call: the figures would measure the recorder.
  use: { ...base.use, trace: 'off', screenshot: 'off' },
};
