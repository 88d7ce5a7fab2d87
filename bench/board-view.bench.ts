// A board of 500, 2 000 and 5 000 cards in Chromium: the main-thread work of a search
// keystroke up to the next paint, and of "todos" and a bulk move (up to the
// board redrawn with the moved cards). Each input is traced on its own: the
// work is the time the page's renderer main thread spent in tasks (the union
// of its top-level task slices, the input's whole task included) between two
// marks the page sets: at the input, and at the end of the frame after what
// is measured. The time to paint runs from the input event to the end of the
// next frame, and the longest task is the longest of those slices. Figures go
// to e2e/.out/board-view-bench-<cards>.json; BENCH_CHECK=1 fails when turning
// bulk mode on or clearing a selection takes a task over 50 ms at 2 000 cards.
import { writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import type { Browser, Page } from '@playwright/test';
import { DEMO_PLAYER } from '../e2e/harness/fake-host.ts';
import { expect, test } from '../e2e/harness/fixtures.ts';
import { OUT_DIR } from '../e2e/harness/paths.ts';
import { BOARD_SIZES, CHECKED_SIZE, CHECKING, median, round1, TASK_BUDGET_MS } from './board-bench-figures.ts';

const RUNS = Number(process.env.BENCH_RUNS ?? 5);
/** BENCH_TRACE=1 keeps each bulk move's trace, with the timeline's categories (style, layout, scripts), for a profile. */
const TRACING_DETAIL = process.env.BENCH_TRACE === '1';
const CATEGORIES = ['toplevel', 'blink.user_timing', ...(TRACING_DETAIL ? ['devtools.timeline', 'v8.execute'] : [])];
const QUERY = 'notas 12';

interface Sample extends Work {
  /** From the input event to the end of the next frame, ms (0 without an input). */
  toPaintMs: number;
}

interface Marks {
  painted: number[];
  longFrames: number[];
}

interface TraceEvent {
  ph: string;
  name: string;
  cat?: string;
  pid: number;
  tid: number;
  ts: number;
  dur?: number;
  /** Thread (CPU) time of the slice, when the trace has it. */
  tdur?: number;
  args?: { name?: string; chrome_mojo_event_info?: { mojo_interface_tag?: string } };
}

/** Marks the page sets: at an input, at the end of the frame after it, and where the bench says. */
const INPUT_MARK = 'bench-input';
const PAINTED_MARK = 'bench-painted';
const END_MARK = 'bench-end';

interface Work {
  /** Wall time the thread spent in tasks, ms. */
  wallMs: number;
  /** CPU time of those tasks, ms: what the work costs when the machine's other load is left out. */
  cpuMs: number;
  /** The longest of those tasks (wall time, as clipped), ms. */
  longestTaskMs: number;
}

const fromDevTools = (event: TraceEvent) =>
  event.args?.chrome_mojo_event_info?.mojo_interface_tag === 'blink.mojom.DevToolsSession';

/**
 * Work of the thread that set the marks, from the first mark `from` to the
 * last mark `to` (from the start of its task for an input): outermost
 * top-level task slices, clipped to that span (a clipped slice's CPU time in
 * proportion). Tasks that carry a DevTools message are the test driver's
 * (evaluations, polling), not the page's, and are left out.
 */
function markedWork(events: TraceEvent[], from = INPUT_MARK, until = END_MARK): Work {
  const start = events.find((event) => event.name === from);
  const end = events.filter((event) => event.name === until).at(-1);
  if (!start || !end) throw new Error(`trace without the marks ${from} and ${until}`);
  const clipFrom = from === INPUT_MARK ? -Infinity : start.ts;
  const slices = events
    .filter(
      (event) =>
        event.ph === 'X' &&
        event.pid === start.pid &&
        event.tid === start.tid &&
        event.cat?.split(',').includes('toplevel') &&
        event.ts + (event.dur ?? 0) >= start.ts &&
        event.ts <= end.ts,
    )
    .sort((a, b) => a.ts - b.ts);
  const driven = slices.filter(fromDevTools);
  let wall = 0;
  let cpu = 0;
  let longest = 0;
  let reached = -Infinity;
  for (const slice of slices) {
    const dur = slice.dur ?? 0;
    const to = Math.min(end.ts, slice.ts + dur);
    // Nested slices are inside an outer one already counted.
    if (slice.ts < reached) continue;
    reached = slice.ts + dur;
    if (driven.some((message) => message.ts >= slice.ts && message.ts < slice.ts + dur)) continue;
    const counted = Math.max(0, to - Math.max(slice.ts, clipFrom));
    wall += counted;
    longest = Math.max(longest, counted);
    cpu += dur > 0 ? (slice.tdur ?? dur) * (counted / dur) : 0;
  }
  return { wallMs: wall / 1000, cpuMs: cpu / 1000, longestTaskMs: longest / 1000 };
}

const marks = (page: Page) => page.evaluate(() => (window as unknown as { __marks: Marks }).__marks);

/** Records, for every key and click, the time to the end of the next frame, and every long animation frame. */
async function watchInputs(page: Page) {
  await page.evaluate(() => {
    const record: Marks = { painted: [], longFrames: [] };
    (window as unknown as { __marks: Marks }).__marks = record;
    for (const type of ['keydown', 'click']) {
      addEventListener(
        type,
        (event) => {
          const start = event.timeStamp;
          performance.mark('bench-input');
          // After the frame's callbacks, style, layout and paint: the next task.
          requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => {
              record.painted.push(performance.now() - start);
              performance.mark('bench-painted');
            };
            channel.port2.postMessage(null);
          });
        },
        true,
      );
    }
    new PerformanceObserver((list) =>
      record.longFrames.push(...list.getEntries().map((entry) => entry.duration)),
    ).observe({ type: 'long-animation-frame' });
  });
}

/** Waits for the end of the next frame and marks it `name`. */
const markNextPaint = (page: Page, name = END_MARK) =>
  page.evaluate(
    (mark) =>
      new Promise<void>((resolve) =>
        requestAnimationFrame(() => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => {
            performance.mark(mark);
            resolve();
          };
          channel.port2.postMessage(null);
        }),
      ),
    name,
  );

const phaseMedian = (works: Work[]) => round1(median(works.map((work) => work.cpuMs)));
const longestTask = (works: Work[]) => round1(Math.max(0, ...works.map((work) => work.longestTaskMs)));

function summary(samples: Sample[]) {
  return {
    count: samples.length,
    medianCpuMs: round1(median(samples.map((sample) => sample.cpuMs))),
    maxCpuMs: round1(Math.max(0, ...samples.map((sample) => sample.cpuMs))),
    medianWallMs: round1(median(samples.map((sample) => sample.wallMs))),
    maxWallMs: round1(Math.max(0, ...samples.map((sample) => sample.wallMs))),
    medianToPaintMs: round1(median(samples.map((sample) => sample.toPaintMs))),
    maxToPaintMs: round1(Math.max(0, ...samples.map((sample) => sample.toPaintMs))),
    medianLongestTaskMs: round1(median(samples.map((sample) => sample.longestTaskMs))),
    maxLongestTaskMs: longestTask(samples),
  };
}

for (const CARDS of BOARD_SIZES) {
  test(`board of ${CARDS} cards: search keystrokes, "todos" and a bulk move`, async ({ openApp, service }) => {
    const loadBefore = loadavg();
    const { page } = await openApp({ host: { session: DEMO_PLAYER }, path: '/#/board' });
    const browser = page.context().browser() as Browser;

    /** Traces `act` (when given) up to the end of the next frame, after `settled` when given. */
    async function measure(
      act: (() => Promise<void>) | null,
      settled?: () => Promise<void>,
      phases?: (events: TraceEvent[], raw: Buffer) => void,
    ): Promise<Sample> {
      const index = (await marks(page)).painted.length;
      await browser.startTracing(page, { categories: CATEGORIES });
      if (!act) await page.evaluate((mark) => performance.mark(mark), INPUT_MARK);
      if (act) {
        await act();
        await page.waitForFunction(
          (seen) => (window as unknown as { __marks: Marks }).__marks.painted.length > seen,
          index,
        );
      }
      if (settled) await settled();
      await markNextPaint(page);
      const raw = await browser.stopTracing();
      const trace = JSON.parse(raw.toString()) as { traceEvents: TraceEvent[] };
      phases?.(trace.traceEvents, raw);
      return { ...markedWork(trace.traceEvents), toPaintMs: (await marks(page)).painted[index] ?? 0 };
    }

    const idle: Sample[] = [];
    const typing: Sample[] = [];
    const deleting: Sample[] = [];
    const bulkOn: Sample[] = [];
    const todos: Sample[] = [];
    const moves: Sample[] = [];
    const movePhases = { click: [] as Work[], answer: [] as Work[], reload: [] as Work[] };
    const longFrames: number[] = [];

    for (let run = 0; run < RUNS; run++) {
      await service.fillBoard('u-demo', CARDS);
      await page.reload();
      await page.waitForFunction((count) => document.querySelectorAll('article[data-card-id]').length >= count, CARDS, {
        timeout: 120_000,
      });
      await watchInputs(page);
      // What tracing one frame costs with nothing happening.
      idle.push(await measure(null));

      const search = page.getByRole('searchbox', { name: 'Buscar tarefa' });
      await search.focus();
      for (const key of QUERY) typing.push(await measure(() => page.keyboard.press(key === ' ' ? 'Space' : key)));
      await expect(page.locator('article[data-card-id]').first()).toHaveAttribute('aria-label', /^Revisar as notas 12/);
      for (let index = 0; index < QUERY.length; index++) {
        deleting.push(await measure(() => page.keyboard.press('Backspace')));
      }
      await expect(page.locator('article[data-card-id]')).toHaveCount(CARDS);

      bulkOn.push(await measure(() => page.locator('button.qv-board-bulk').click()));
      const toDo = page.locator('[data-board-column="To Do"]');
      const count = await toDo.locator('article').count();
      todos.push(await measure(() => toDo.locator('.qv-board-column-link', { hasText: 'todos' }).click()));
      const bar = page.getByRole('toolbar', { name: 'Ações em massa' });
      await expect(bar).toContainText(`${count} tarefas`);

      // The whole move: the click, the answer, the toast and cleared selection, the reload and the redraw.
      const doing = page.locator('[data-board-column="Doing"] article');
      const inDoing = await doing.count();
      moves.push(
        await measure(
          () => bar.getByRole('button', { name: 'Doing', exact: true }).click(),
          async () => {
            // The answer: toast, selection cleared; then the reload draws the moved cards.
            await expect(bar).toHaveCount(0, { timeout: 30_000 });
            await markNextPaint(page, 'bench-cleared');
            await expect(toDo.locator('article')).toHaveCount(0, { timeout: 30_000 });
            await expect(doing).toHaveCount(inDoing + count);
          },
          (events, raw) => {
            if (TRACING_DETAIL) writeFileSync(join(OUT_DIR, `board-move-trace-${CARDS}-${run}.json`), raw);
            movePhases.click.push(markedWork(events, INPUT_MARK, PAINTED_MARK));
            movePhases.answer.push(markedWork(events, PAINTED_MARK, 'bench-cleared'));
            movePhases.reload.push(markedWork(events, 'bench-cleared', END_MARK));
          },
        ),
      );
      longFrames.push(...(await marks(page)).longFrames.map(round1));
    }

    const result = {
      cards: CARDS,
      runs: RUNS,
      loadAverageBefore: loadBefore.map((value) => Math.round(value * 100) / 100),
      loadAverageAfter: loadavg().map((value) => Math.round(value * 100) / 100),
      idleFrameTraced: summary(idle),
      searchKeystroke: { typing: summary(typing), deleting: summary(deleting) },
      bulkModeOn: summary(bulkOn),
      todos: summary(todos),
      // Work: from the click to the board redrawn with the moved cards; time to paint: the click's own frame.
      bulkMove: {
        ...summary(moves),
        medianCpuMsByPhase: {
          clickToPaint: phaseMedian(movePhases.click),
          answerToClearedSelection: phaseMedian(movePhases.answer),
          answerToClearedSelectionLongestTaskMs: longestTask(movePhases.answer),
          reloadToRedrawnBoard: phaseMedian(movePhases.reload),
        },
      },
      longAnimationFramesMs: longFrames,
    };
    writeFileSync(join(OUT_DIR, `board-view-bench-${CARDS}.json`), `${JSON.stringify(result, null, 2)}\n`);
    console.log(JSON.stringify(result));
    expect(typing.length).toBe(RUNS * QUERY.length);
    if (CHECKING && CARDS === CHECKED_SIZE) {
      expect(result.bulkModeOn.maxLongestTaskMs, 'longest task of turning bulk mode on').toBeLessThanOrEqual(
        TASK_BUDGET_MS,
      );
      expect(
        result.bulkMove.medianCpuMsByPhase.answerToClearedSelectionLongestTaskMs,
        'longest task of clearing the selection',
      ).toBeLessThanOrEqual(TASK_BUDGET_MS);
    }
  });
}
