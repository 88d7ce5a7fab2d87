// A board of 500, 2 000 and 5 000 cards in Chromium: how long until all of it
// is drawn and the longest task on the way, and how long each frame takes
// while a card is dragged over the columns and dropped. Frame times are
// requestAnimationFrame deltas recorded in the page; 16.7 ms is one frame at
// 60 Hz. Tasks are the page's long tasks (over 50 ms, PerformanceObserver).
// Figures go to e2e/.out/board-bench-<cards>.json; BENCH_CHECK=1 fails when a
// task of the first render takes over 50 ms at 2 000 cards.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { loadavg } from 'node:os';
import { DEMO_PLAYER } from '../e2e/harness/fake-host.ts';
import { expect, test } from '../e2e/harness/fixtures.ts';
import { OUT_DIR } from '../e2e/harness/paths.ts';
import { BOARD_SIZES, CHECKED_SIZE, CHECKING, median, round1, TASK_BUDGET_MS } from './board-bench-figures.ts';

const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const FRAME_MS = 1000 / 60;
interface FrameFigures {
  frames: number;
  meanMs: number;
  p95Ms: number;
  maxMs: number;
  over16_7: number;
}

function figures(deltas: number[]): FrameFigures {
  const sorted = [...deltas].sort((a, b) => a - b);
  const at = (share: number) => sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))] ?? 0;
  return {
    frames: deltas.length,
    meanMs: round1(deltas.reduce((sum, delta) => sum + delta, 0) / Math.max(1, deltas.length)),
    p95Ms: round1(at(0.95)),
    maxMs: round1(sorted.at(-1) ?? 0),
    over16_7: deltas.filter((delta) => delta > FRAME_MS + 0.5).length,
  };
}

interface FirstRender {
  /** From navigation to the end of the first frame showing a card, ms. */
  firstCardsMs: number;
  /** From navigation to the end of the frame showing every card (after its style, layout and paint), ms. */
  fromNavigationMs: number;
  fromAnswerMs: number;
  /** The longest task from the board's answer to that frame's end, ms (0: none over 50 ms). */
  longestTaskMs: number;
  /** Every task over 50 ms in that span, ms. */
  longTasksMs: number[];
}

interface Watch {
  cards: number;
  firstCards: number;
  all: number;
  longTasks: { start: number; duration: number }[];
}

/**
 * Set before the page's own scripts: records every long task, and the end of
 * the first frame with a card and of the first frame with `cards` of them.
 * A frame's end is the task after it (posted from its animation-frame
 * callback, so it runs after that frame's style, layout and paint).
 */
function watchFirstRender(cards: number) {
  const watch: Watch = { cards, firstCards: 0, all: 0, longTasks: [] };
  (window as unknown as { __watch: Watch }).__watch = watch;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) watch.longTasks.push({ start: entry.startTime, duration: entry.duration });
  }).observe({ type: 'longtask', buffered: true });
  const drawn = document.getElementsByClassName('qv-card');
  const afterFrame = (then: (now: number) => void) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => then(performance.now());
    channel.port2.postMessage(null);
  };
  const check = () => {
    const count = drawn.length;
    if (count > 0 && watch.firstCards === 0) afterFrame((now) => (watch.firstCards = now));
    if (count >= cards) afterFrame((now) => (watch.all = now));
    else requestAnimationFrame(check);
  };
  requestAnimationFrame(check);
}

for (const CARDS of BOARD_SIZES) {
  test(`board of ${CARDS} cards: first render and frames during a drag`, async ({ openApp, service }) => {
    await service.fillBoard('u-demo', CARDS);
    const firstRender: FirstRender[] = [];
    const drags: FrameFigures[] = [];
    const drops: FrameFigures[] = [];
    const app = await openApp({ host: { session: DEMO_PLAYER }, path: '/#/board' });
    const { page } = app;
    await page.addInitScript(watchFirstRender, CARDS);

    for (let run = 0; run < RUNS; run++) {
      await page.reload();
      await page.waitForFunction(() => (window as unknown as { __watch: Watch }).__watch.all > 0, null, {
        timeout: 120_000,
      });
      firstRender.push(
        await page.evaluate(() => {
          const watch = (window as unknown as { __watch: Watch }).__watch;
          const board = performance
            .getEntriesByType('resource')
            .filter((entry) => /\/api\/v1\/board$/.test(entry.name)) as PerformanceResourceTiming[];
          const answered = board[0]?.responseEnd ?? 0;
          const tasks = watch.longTasks
            .filter((task) => task.start + task.duration >= answered && task.start <= watch.all)
            .map((task) => Math.round(task.duration));
          return {
            firstCardsMs: Math.round(watch.firstCards),
            fromNavigationMs: Math.round(watch.all),
            fromAnswerMs: Math.round(watch.all - answered),
            longestTaskMs: Math.max(0, ...tasks),
            longTasksMs: tasks,
          };
        }),
      );
    }

    // The same page at rest, as a reference: what a frame costs here with nothing happening.
    const idleDeltas = await page.evaluate(
      () =>
        new Promise<number[]>((resolve) => {
          const deltas: number[] = [];
          let last = 0;
          const tick = (now: number) => {
            if (last > 0) deltas.push(now - last);
            last = now;
            if (deltas.length < 120) requestAnimationFrame(tick);
            else resolve(deltas);
          };
          requestAnimationFrame(tick);
        }),
    );
    const idle = figures(idleDeltas);

    for (let run = 0; run < RUNS; run++) {
      const from = run % 2 === 0 ? 'To Do' : 'Doing';
      const to = run % 2 === 0 ? 'Doing' : 'To Do';
      const card = page.locator(`[data-board-column="${from}"] article`).first();
      const source = await card.boundingBox();
      const target = await page.locator(`[data-board-column="${to}"]`).boundingBox();
      const done = await page.locator('[data-board-column="Done"]').boundingBox();
      if (!source || !target || !done) throw new Error('board not on screen');
      await page.evaluate(() => {
        const record = { deltas: [] as number[], last: performance.now(), on: true };
        (window as unknown as { __frames: typeof record }).__frames = record;
        const tick = (now: number) => {
          if (!record.on) return;
          record.deltas.push(now - record.last);
          record.last = now;
          requestAnimationFrame(tick);
        };
        requestAnimationFrame((now) => {
          record.last = now;
          requestAnimationFrame(tick);
        });
      });
      await page.mouse.move(source.x + source.width / 2, source.y + 14);
      await page.mouse.down();
      // Over the target, on to Done and back: the outline changes column on the way.
      await page.mouse.move(target.x + target.width / 2, source.y + 60, { steps: 40 });
      await page.mouse.move(done.x + done.width / 2, source.y + 120, { steps: 40 });
      await page.mouse.move(target.x + target.width / 2, source.y + 80, { steps: 40 });
      const dragDeltas = await page.evaluate(() => {
        const record = (window as unknown as { __frames: { deltas: number[] } }).__frames;
        const taken = record.deltas;
        record.deltas = [];
        return taken;
      });
      await page.mouse.up();
      // The drop and the move's answer: the two columns drawn again.
      await expect(page.locator(`[data-board-column="${to}"] article[aria-busy="true"]`)).toHaveCount(0);
      await page.waitForTimeout(300);
      const dropDeltas = await page.evaluate(() => {
        const record = (window as unknown as { __frames: { deltas: number[]; on: boolean } }).__frames;
        record.on = false;
        return record.deltas;
      });
      drags.push(figures(dragDeltas));
      drops.push(figures(dropDeltas));
    }

    const result = {
      cards: CARDS,
      runs: RUNS,
      loadAverage: loadavg().map((value) => Math.round(value * 100) / 100),
      firstRender: {
        medianFromNavigationMs: median(firstRender.map((entry) => entry.fromNavigationMs)),
        medianFromBoardAnswerMs: median(firstRender.map((entry) => entry.fromAnswerMs)),
        medianFirstCardsMs: median(firstRender.map((entry) => entry.firstCardsMs)),
        medianLongestTaskMs: median(firstRender.map((entry) => entry.longestTaskMs)),
        maxLongestTaskMs: Math.max(...firstRender.map((entry) => entry.longestTaskMs)),
        runs: firstRender,
      },
      idle,
      drag: {
        medianMaxFrameMs: median(drags.map((entry) => entry.maxMs)),
        medianP95FrameMs: median(drags.map((entry) => entry.p95Ms)),
        framesOver16_7: drags.reduce((sum, entry) => sum + entry.over16_7, 0),
        frames: drags.reduce((sum, entry) => sum + entry.frames, 0),
        runs: drags,
      },
      drop: {
        medianMaxFrameMs: median(drops.map((entry) => entry.maxMs)),
        runs: drops,
      },
    };
    writeFileSync(join(OUT_DIR, `board-bench-${CARDS}.json`), `${JSON.stringify(result, null, 2)}\n`);
    console.log(
      JSON.stringify({
        firstRender: result.firstRender,
        idle,
        drag: { ...result.drag, runs: undefined },
        drop: { medianMaxFrameMs: result.drop.medianMaxFrameMs },
      }),
    );
    expect(drags.every((entry) => entry.frames > 0)).toBe(true);
    if (CHECKING && CARDS === CHECKED_SIZE) {
      expect(result.firstRender.maxLongestTaskMs, 'longest task of the first render').toBeLessThanOrEqual(
        TASK_BUDGET_MS,
      );
    }
  });
}
