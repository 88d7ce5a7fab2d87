// How long the rich reply renderer takes in Chromium, from its timing fixture
// page: 50 KB replies drawn from nothing, a 50 KB line built to trap a
// backtracking pattern, and a reply streamed in 500 chunks.
//
// A long reply shows its first screen at once and draws the rest after that
// screen is painted, so a reply drawn from nothing is timed twice from the
// same start: to the frame that shows its first screen (what the reader
// waits for) and to the frame that shows all of it (the whole parse and
// draw). Each is timed by the wall clock and by the CPU time of the page's
// main thread, which other work on a busy machine does not inflate as much.
// That CPU time is summed from a trace of the main thread's tasks between the
// page's marks: the rest of a reply is drawn while the test would still be
// asking for a counter, so a counter read after the first screen would count
// some of it. A streamed chunk is drawn whole at once; its CPU time is
// Chromium's ThreadTime counter around the call.
//
// The figures go to .out/rich-reply-timings.json; the checks only catch work
// growing out of proportion (a backtracking blow-up costs seconds) and a long
// reply that stops showing its first screen on its own.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { loadavg } from 'node:os';
import type { CDPSession } from '@playwright/test';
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

/** One reply drawn from nothing: until its first screen is painted, and until all of it is. */
interface Drawing {
  firstScreen: Step;
  whole: Step;
}

interface Marks {
  shown: string;
  firstPaint: string;
  wholePaint: string;
}

type Reply = 'denseReply' | 'proseReply' | 'adversarialLine';

interface TimingWindow {
  richReplyTiming: {
    MARKS: Marks;
    denseReply(salt: number): string;
    proseReply(salt: number): string;
    adversarialLine(salt: number): string;
    clear(): Promise<void>;
    show(content: string): Promise<number>;
    whole(): Promise<number>;
  };
}

// A trace snapshots the page around each call on the page's main thread, which would be measured too.
test.use({ trace: 'off' });

interface TraceEvent {
  name: string;
  cat: string;
  ph: string;
  ts: number;
  tid: number;
  dur?: number;
  /** CPU time of the thread over the event, in microseconds. */
  tdur?: number;
}

/** Runs `action` while Chromium records the page's tasks and user timing marks. */
async function traced(cdp: CDPSession, action: () => Promise<void>): Promise<TraceEvent[]> {
  const events: TraceEvent[] = [];
  const collect = ({ value }: { value: object[] }) => events.push(...(value as TraceEvent[]));
  cdp.on('Tracing.dataCollected', collect);
  await cdp.send('Tracing.start', { categories: 'toplevel,blink.user_timing', transferMode: 'ReportEvents' });
  try {
    await action();
  } finally {
    const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
    await cdp.send('Tracing.end');
    await complete;
    cdp.off('Tracing.dataCollected', collect);
  }
  return events;
}

/**
 * The CPU time (ms) of the main thread's tasks from the task that holds mark
 * `from` to the one that holds mark `to`, both counted whole.
 */
function cpuBetween(events: TraceEvent[], from: string, to: string): number {
  const mark = (name: string) => {
    const found = events.find((event) => event.cat.includes('blink.user_timing') && event.name === name);
    if (!found) throw new Error(`the trace holds no mark ${name}`);
    return found;
  };
  const start = mark(from);
  const end = mark(to);
  const tasks = events
    .filter((event) => event.tid === start.tid && event.ph === 'X' && event.cat.includes('toplevel'))
    .sort((a, b) => a.ts - b.ts);
  let cpu = 0;
  let coveredUntil = -Infinity;
  for (const task of tasks) {
    const ends = task.ts + (task.dur ?? 0);
    // A task inside another one is already counted in it.
    if (ends <= coveredUntil) continue;
    coveredUntil = ends;
    if (ends >= start.ts && task.ts <= end.ts) cpu += task.tdur ?? task.dur ?? 0;
  }
  return cpu / 1000;
}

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
  const marks = await page.evaluate(() => (window as unknown as TimingWindow).richReplyTiming.MARKS);
  const show = (content: string) =>
    page.evaluate((text) => (window as unknown as TimingWindow).richReplyTiming.show(text), content);
  const whole = () => page.evaluate(() => (window as unknown as TimingWindow).richReplyTiming.whole());

  const drawFromNothing = async (content: string): Promise<Drawing> => {
    let firstWallMs = 0;
    let wholeWallMs = 0;
    const events = await traced(cdp, async () => {
      firstWallMs = await show(content);
      wholeWallMs = await whole();
    });
    return {
      firstScreen: { wallMs: firstWallMs, cpuMs: cpuBetween(events, marks.shown, marks.firstPaint) },
      whole: { wallMs: wholeWallMs, cpuMs: cpuBetween(events, marks.shown, marks.wholePaint) },
    };
  };

  const drawChunk = async (content: string): Promise<Step> => {
    const before = await threadMs();
    await show(content);
    const wallMs = await whole();
    return { wallMs, cpuMs: (await threadMs()) - before };
  };

  const write = (kind: Reply, salt: number) =>
    page.evaluate(([k, s]) => (window as unknown as TimingWindow).richReplyTiming[k](s), [kind, salt] as const);
  const clear = () => page.evaluate(() => (window as unknown as TimingWindow).richReplyTiming.clear());

  // Each run draws a reply whose lines are new to the renderer's caches; the first run also pays for compiling.
  const drawings: Record<Reply, Drawing[]> = { denseReply: [], proseReply: [], adversarialLine: [] };
  const sizes: Partial<Record<Reply, number>> = {};
  for (const kind of Object.keys(drawings) as Reply[]) {
    for (let salt = 0; salt < RUNS; salt += 1) {
      const content = await write(kind, salt);
      sizes[kind] = content.length;
      await clear();
      drawings[kind].push(await drawFromNothing(content));
    }
  }

  const reply = await write('denseReply', RUNS);
  await clear();
  const chunks: Step[] = [];
  for (let chunk = 1; chunk <= CHUNKS; chunk += 1) {
    chunks.push(await drawChunk(reply.slice(0, Math.ceil((reply.length * chunk) / CHUNKS))));
  }

  const summary = (steps: Step[]) => ({
    firstWallMs: round(steps[0]!.wallMs),
    firstCpuMs: round(steps[0]!.cpuMs),
    medianWallMs: round(median(steps.slice(1).map((s) => s.wallMs))),
    medianCpuMs: round(median(steps.slice(1).map((s) => s.cpuMs))),
    minCpuMs: round(Math.min(...steps.slice(1).map((s) => s.cpuMs))),
  });
  const drawn = (kind: Reply) => ({
    firstScreen: summary(drawings[kind].map((d) => d.firstScreen)),
    whole: summary(drawings[kind].map((d) => d.whole)),
  });
  const timings = {
    loadAverage: loadavg().map(round),
    sizes,
    denseReply: drawn('denseReply'),
    proseReply: drawn('proseReply'),
    adversarialLine: drawn('adversarialLine'),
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
  for (const kind of Object.keys(drawings) as Reply[]) {
    expect(timings[kind].whole.medianCpuMs, `${kind} ${report}`).toBeLessThan(500);
  }
  // The dense reply runs to many screens; its first one is a small part of it.
  expect(timings.denseReply.firstScreen.medianCpuMs, `first screen drawn on its own ${report}`).toBeLessThan(
    timings.denseReply.whole.medianCpuMs / 2,
  );
  expect(timings.stream.medianCpuMs, `a streamed chunk takes under a frame ${report}`).toBeLessThan(FRAME_MS);
});
