// How the assistant page keeps up in Chromium against the demo service: a
// reply streamed at the demo's pace (20 ms between events, about 50 tokens a
// second) for about a minute, timed by the page's own frames and long tasks,
// and the time to open a conversation of 80 stored messages.
//
// The figures go to .out/assistant-timings.json. The checks are generous (a
// shared or slow machine must pass): they catch work that grows with the
// reply (every event redrawing the whole reply) or a conversation that takes
// seconds to open, not a frame missed here and there.
import { writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import type { Page } from '@playwright/test';
import { WIDE } from '../harness/app.ts';
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { expect, test } from '../harness/fixtures.ts';
import { OUT_DIR } from '../harness/paths.ts';

const ASSISTANT = '/#/architect';
const STREAM_TOKENS = 3000;
const FRAME_MS = 1000 / 60;
const KEPT = 80;

interface FrameFigures {
  frames: number;
  p50Ms: number;
  p95Ms: number;
  maxMs: number;
  over16_7: number;
  /** Intervals of two frames or more: a frame was missed. */
  missed: number;
  longTasks: number;
  longestTaskMs: number;
}

const figures: Record<string, unknown> = {};

const percentile = (values: number[], p: number) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))] ?? 0;
};
const round = (value: number) => Math.round(value * 10) / 10;

/** Starts recording frame intervals and long tasks in the page. */
async function startRecording(page: Page): Promise<void> {
  await page.evaluate(() => {
    const record = { intervals: [] as number[], tasks: [] as number[], on: true };
    (window as unknown as { __frames: typeof record }).__frames = record;
    let last = performance.now();
    const tick = (now: number) => {
      if (!record.on) return;
      record.intervals.push(now - last);
      last = now;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) record.tasks.push(entry.duration);
    }).observe({ type: 'longtask' });
  });
}

async function stopRecording(page: Page): Promise<FrameFigures> {
  const { intervals, tasks } = await page.evaluate(() => {
    const record = (window as unknown as { __frames: { intervals: number[]; tasks: number[]; on: boolean } }).__frames;
    record.on = false;
    return { intervals: record.intervals.slice(1), tasks: record.tasks };
  });
  return {
    frames: intervals.length,
    p50Ms: round(percentile(intervals, 50)),
    p95Ms: round(percentile(intervals, 95)),
    maxMs: round(Math.max(0, ...intervals)),
    over16_7: intervals.filter((ms) => ms > FRAME_MS + 0.5).length,
    missed: intervals.filter((ms) => ms > FRAME_MS * 1.5).length,
    longTasks: tasks.length,
    longestTaskMs: round(Math.max(0, ...tasks)),
  };
}

test.describe('assistant timing', () => {
  test.afterAll(() => {
    const file = join(OUT_DIR, 'assistant-timings.json');
    writeFileSync(file, `${JSON.stringify({ ...figures, loadAverage: loadavg() }, null, 2)}\n`);
    console.log(`[assistant-timing] ${JSON.stringify(figures)}`);
  });

  test('a minute of reply streamed at the demo pace keeps the frames', async ({ openApp, service }) => {
    test.setTimeout(240_000);
    await service.setChatFaults({ delayMs: 20, longReplyTokens: STREAM_TOKENS });
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: ASSISTANT });
    await expect(page.getByText('Pronto para conversar')).toBeVisible();
    await startRecording(page);
    const started = Date.now();
    await page.getByRole('button', { name: 'Status', exact: true }).click();
    await expect(page.getByRole('button', { name: 'Parar' })).toBeVisible();
    await expect(page.getByRole('button', { name: 'Enviar' })).toBeVisible({ timeout: 200_000 });
    const streamSeconds = (Date.now() - started) / 1000;
    const frames = await stopRecording(page);
    figures.stream = { tokens: STREAM_TOKENS, seconds: round(streamSeconds), ...frames };
    // The whole reply arrived and is drawn (one heading every five lines).
    expect(await page.getByText(/^Parte \d+$/).count()).toBeGreaterThan(50);
    // Generous: a reply redrawn whole for every event costs far more than this by the end.
    expect(frames.p95Ms).toBeLessThan(50);
    expect(frames.longestTaskMs).toBeLessThan(500);
  });

  test('a conversation of 80 messages opens quickly', async ({ openApp }) => {
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: ASSISTANT });
    await expect(page.getByText('Pronto para conversar')).toBeVisible();
    await page.evaluate((kept) => {
      const list = JSON.parse(localStorage.getItem('arquiteto_sessions_v1') ?? '[]') as object[];
      list.push({ id: 'longa', title: 'Conversa longa', titleEdited: true, titled: true, updatedAt: Date.now() });
      localStorage.setItem('arquiteto_sessions_v1', JSON.stringify(list));
      const messages = Array.from({ length: kept }, (_, i) =>
        i % 2 === 0
          ? { id: `u${i}`, role: 'user', content: `Pergunta ${i}: como está o quadro?`, tools: [] }
          : {
              id: `a${i}`,
              role: 'assistant',
              reasoning: 'Pedido sobre o quadro.',
              tools: [{ id: `t${i}`, name: 'view_board', args: '{}', result: '📋 To Do: 3 · Doing: 1 · Done: 2' }],
              content: `### Resposta ${i}\n- **3 tarefas** em To Do\n- Progresso: \`██████░░░░\` 60%\nResumo da resposta ${i}.`,
            },
      );
      localStorage.setItem('arquiteto_chat_v1:longa', JSON.stringify(messages));
    }, KEPT);
    await page.reload();
    const entry = page.getByRole('navigation', { name: 'Conversas' }).getByRole('button', { name: /^Conversa longa/ });
    await expect(entry).toBeVisible();
    const openMs = await page.evaluate(
      async (last) => {
        const button = [...document.querySelectorAll('button')].find((b) =>
          b.textContent?.startsWith('Conversa longa'),
        );
        const start = performance.now();
        button?.click();
        while (!document.body.textContent?.includes(last))
          await new Promise((resolve) => requestAnimationFrame(resolve));
        // The frame that shows it.
        await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
        return performance.now() - start;
      },
      `Resumo da resposta ${KEPT - 1}.`,
    );
    figures.open80 = { messages: KEPT, ms: round(openMs) };
    await expect(page.getByText(`Resumo da resposta ${KEPT - 1}.`)).toBeVisible();
    expect(openMs).toBeLessThan(1500);
  });
});
