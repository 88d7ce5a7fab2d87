// How long the rich reply renderer takes in Chromium, from its timing fixture
// page: 50 KB replies drawn at once, a 50 KB line built to trap a backtracking
// pattern, and a reply streamed in 500 chunks. Each step is timed by the wall
// clock and by the CPU time of the page's main thread (Chromium's ThreadTime),
// which other work on a busy machine does not inflate as much. The figures go
// to .out/rich-reply-timings.json; the checks only catch work growing out of
// proportion (a backtracking blow-up costs seconds).
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { loadavg } from 'node:os';
import { expect, test } from '../harness/fixtures.ts';
import { OUT_DIR } from '../harness/paths.ts';

const FIXTURE = '/fixtures/rich-reply-timing.html';
const RUNS = 5;
const CHUNKS = 500;
const FRAME_MS = 1000 / 60;

interface Step {
  wallMs: number;
  cpuMs: number;
}

type Reply = 'denseReply' | 'proseReply' | 'adversarialLine';

interface TimingWindow {
  richReplyTiming: {
    denseReply(salt: number): string;
    proseReply(salt: number): string;
    adversarialLine(salt: number): string;
    clear(): Promise<void>;
    show(content: string): Promise<number>;
  };
}

// A trace snapshots the page around each call on the page's main thread, which would be measured too.
test.use({ trace: 'off' });

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
const quantile = (values: number[], q: number) =>
  [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * q))]!;
const round = (value: number) => Math.round(value * 10) / 10;

test('rich reply timings', async ({ openApp }) => {
  test.setTimeout(300_000);
  const { page } = await openApp({ path: FIXTURE, host: { session: null } });
  await page.waitForFunction(() => 'richReplyTiming' in window);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  const threadMs = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return metrics.find((metric) => metric.name === 'ThreadTime')!.value * 1000;
  };
  const timed = async (content: string): Promise<Step> => {
    const before = await threadMs();
    const wallMs = await page.evaluate(
      (text) => (window as unknown as TimingWindow).richReplyTiming.show(text),
      content,
    );
    return { wallMs, cpuMs: (await threadMs()) - before };
  };
  const write = (kind: Reply, salt: number) =>
    page.evaluate(([k, s]) => (window as unknown as TimingWindow).richReplyTiming[k](s), [kind, salt] as const);
  const clear = () => page.evaluate(() => (window as unknown as TimingWindow).richReplyTiming.clear());

  // Each run draws a reply whose lines are new to the renderer's caches; the first run also pays for compiling.
  const whole: Record<Reply, Step[]> = { denseReply: [], proseReply: [], adversarialLine: [] };
  const sizes: Partial<Record<Reply, number>> = {};
  for (const kind of Object.keys(whole) as Reply[]) {
    for (let salt = 0; salt < RUNS; salt += 1) {
      const content = await write(kind, salt);
      sizes[kind] = content.length;
      await clear();
      whole[kind].push(await timed(content));
    }
  }

  const reply = await write('denseReply', RUNS);
  await clear();
  const chunks: Step[] = [];
  for (let chunk = 1; chunk <= CHUNKS; chunk += 1) {
    chunks.push(await timed(reply.slice(0, Math.ceil((reply.length * chunk) / CHUNKS))));
  }

  const summary = (steps: Step[]) => ({
    firstWallMs: round(steps[0]!.wallMs),
    firstCpuMs: round(steps[0]!.cpuMs),
    medianWallMs: round(median(steps.slice(1).map((s) => s.wallMs))),
    medianCpuMs: round(median(steps.slice(1).map((s) => s.cpuMs))),
    minCpuMs: round(Math.min(...steps.slice(1).map((s) => s.cpuMs))),
  });
  const timings = {
    loadAverage: loadavg().map(round),
    sizes,
    denseReply: summary(whole.denseReply),
    proseReply: summary(whole.proseReply),
    adversarialLine: summary(whole.adversarialLine),
    stream: {
      chunks: CHUNKS,
      replyChars: reply.length,
      medianWallMs: round(median(chunks.map((s) => s.wallMs))),
      medianCpuMs: round(median(chunks.map((s) => s.cpuMs))),
      p95CpuMs: round(
        quantile(
          chunks.map((s) => s.cpuMs),
          0.95,
        ),
      ),
      maxCpuMs: round(Math.max(...chunks.map((s) => s.cpuMs))),
      chunksOverFrameCpu: chunks.filter((s) => s.cpuMs > FRAME_MS).length,
    },
  };
  writeFileSync(join(OUT_DIR, 'rich-reply-timings.json'), `${JSON.stringify(timings, null, 2)}\n`);
  process.stderr.write(`[e2e] rich reply timings: ${JSON.stringify(timings)}\n`);

  const report = JSON.stringify(timings);
  for (const kind of Object.keys(whole) as Reply[]) {
    expect(timings[kind].medianCpuMs, `${kind} ${report}`).toBeLessThan(500);
  }
  expect(timings.stream.medianCpuMs, `a streamed chunk takes under a frame ${report}`).toBeLessThan(FRAME_MS);
});
