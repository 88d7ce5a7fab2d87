// The "Notas" page against the demo service: the demo player's notes, creating,
// pinning, searching and deleting one; a search whose earlier answer comes
// late; and a thousand notes drawn, with the figures written to
// .out/notes-timings.json (NOTES_CHECK=1 holds the first screen to 150 ms
// and the longest task meanwhile to 50 ms).
import { mkdirSync, writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import type { Page } from '@playwright/test';
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';
import { OUT_DIR } from '../harness/paths.ts';

const NOTES = '/#/notes';
const DRAW_BUDGET_MS = 150;
/** A task longer than this holds back input; drawing the list must not make one. */
const LONG_TASK_MS = 50;

/** One switch to "Todas", on the page's clock. */
interface DrawRun {
  answeredAt: number;
  firstAt: number;
  /** Cards in the page when the list first shows, and whether they fill the window. */
  firstCards: number;
  firstScreenFull: boolean;
  wholeAt: number;
  /** The longest task over 50 ms (the only ones the browser reports); 0 when there was none. */
  longestTaskMs: number;
}

const median = (values: readonly number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? Number.NaN;
};

const cards = (page: Page) => page.locator('article.qv-note-card');
const card = (page: Page, title: string) => cards(page).filter({ has: page.getByRole('heading', { name: title }) });
const titles = (page: Page) => cards(page).getByRole('heading', { level: 3 }).allTextContents();
const search = (page: Page) => page.getByRole('searchbox');
/** Whether the first card of each column is pinned. */
const topRow = (page: Page) =>
  page
    .locator('.qv-notes-column')
    .evaluateAll((columns) =>
      columns.map((column) => column.firstElementChild?.classList.contains('is-pinned') ?? false),
    );
/** GET /notes requests (not /notes/tags) carrying a search. */
const isSearch = (url: string) => /\/api\/v1\/notes\?/.test(url) && new URL(url).searchParams.has('q');

test.describe('Notas', () => {
  test('creates, pins, searches and deletes a note', async ({ openApp }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: NOTES });
    const { page } = app;

    // The seeded notes in four columns, the three pinned ones heading the first three.
    await expect(cards(page)).toHaveCount(15);
    await expect(page.locator('.qv-notes-column')).toHaveCount(4);
    expect(await topRow(page)).toEqual([true, true, true, false]);
    await expect(page.getByRole('group', { name: 'Tags' }).getByRole('button').first()).toHaveText('#casa5');

    await page.getByRole('button', { name: 'Criar uma nota…' }).click();
    const composer = page.getByRole('group', { name: 'Nova nota' });
    await composer.getByPlaceholder('Título').fill('Visita ao cliente Aurora');
    await composer.getByPlaceholder('Conteúdo da nota…').fill('Levar a proposta impressa.\nConfirmar o horário.');
    await composer.getByPlaceholder('Tags (separadas por vírgula)').fill('trabalho, cliente,, ');
    await composer.getByRole('combobox').selectOption({ label: '👥 Reunião' });
    await composer.getByPlaceholder('Título').press('Escape');
    const created = card(page, 'Visita ao cliente Aurora');
    await expect(created).toBeVisible();
    await expect(composer).toHaveCount(0);
    await expect(created).toContainText('REUNIÕES');
    await expect(created).toContainText('#trabalho');
    await expect(created).toContainText('#cliente');
    await expect(page.getByRole('group', { name: 'Tags' }).getByRole('button', { name: '#cliente' })).toHaveText(
      '#cliente1',
    );

    await created.hover();
    await created.getByRole('button', { name: 'Fixar' }).click();
    await expect(created).toHaveClass(/is-pinned/);
    await expect.poll(() => topRow(page)).toEqual([true, true, true, true]);

    // Accents and case do not matter.
    await search(page).fill('AURÓRA');
    await expect(cards(page)).toHaveCount(1);
    await expect(created).toBeVisible();

    await created.getByRole('button', { name: 'Abrir Visita ao cliente Aurora' }).click();
    const editor = page.getByRole('dialog', { name: 'Editar nota' });
    await expect(editor.getByText(/^Criado: \d{2}\/\d{2}\/\d{4} · Editado: \d{2}\/\d{2}\/\d{4}$/)).toBeVisible();
    await editor.getByRole('button', { name: 'Excluir' }).click();
    await expect(editor).toHaveCount(0);
    await expect(page.getByText('Nenhum resultado encontrado.')).toBeVisible();

    await page.getByRole('button', { name: 'Limpar busca' }).click();
    await expect(cards(page)).toHaveCount(15);
    await checkPage(app, 'notas');
  });

  test('typing "reunião" while the answer for "reu" is late keeps the "reunião" list', async ({ openApp, service }) => {
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: NOTES });
    await expect(cards(page)).toHaveCount(15);
    await service.delay({ method: 'GET', path: '/api/v1/notes', ms: 2000, times: 1 });
    const lateRequest = page.waitForRequest((request) => isSearch(request.url()));
    await search(page).pressSequentially('reu');
    const late = await lateRequest;
    expect(new URL(late.url()).searchParams.get('q')).toBe('reu');
    const lateAnswer = page.waitForResponse((response) => response.request() === late);
    await search(page).pressSequentially('nião');
    // "reu" also finds "reuniões" in a note's content; "reunião" only the two meetings.
    await expect(cards(page)).toHaveCount(2);
    const shown = await titles(page);
    await lateAnswer;
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    expect(await titles(page)).toEqual(shown);
    expect(shown.every((title) => /reuni/i.test(title))).toBe(true);
  });

  test('a thousand notes are drawn, and twenty typed characters send a handful of searches', async ({
    openApp,
    service,
  }) => {
    await service.fillNotes('u-demo', 1000);
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: NOTES });
    await expect(cards(page)).toHaveCount(1000);

    // From the end of the list's answer to the frame that shows its first screen, and to
    // the frame that shows all of it, switching from one category (143 notes) to "Todas"
    // (1 000); and the longest task meanwhile.
    const runs: DrawRun[] = [];
    for (let run = 0; run < 5; run += 1) {
      await page.getByRole('button', { name: 'Ideias' }).click();
      await expect(cards(page)).toHaveCount(143);
      // Clicked from inside the page: an action of the test runner would have its
      // trace recorder snapshot the page while it draws.
      const drawn = await page.evaluate(
        () =>
          new Promise<Omit<DrawRun, 'answeredAt'>>((resolve) => {
            const longTasks: number[] = [];
            const tasks = new PerformanceObserver((list) => {
              for (const entry of list.getEntries()) longTasks.push(entry.duration);
            });
            tasks.observe({ type: 'longtask' });
            const afterFrame = (then: (at: number) => void) =>
              requestAnimationFrame(() => requestAnimationFrame(() => then(performance.now())));
            const first = { at: Number.NaN, cards: 0, screenFull: false };
            let firstSeen = false;
            const observer = new MutationObserver(() => {
              const shown = document.querySelectorAll('article.qv-note-card');
              const categories = [...document.querySelectorAll('.qv-note-category')].map((node) => node.textContent);
              if (!firstSeen && categories.some((text) => text !== 'IDEIAS')) {
                firstSeen = true;
                first.cards = shown.length;
                afterFrame((at) => {
                  first.at = at;
                  // Every column reaches past the window's bottom: the first screen is full.
                  first.screenFull = [...document.querySelectorAll('.qv-notes-column')].every(
                    (column) => column.getBoundingClientRect().bottom >= window.innerHeight,
                  );
                });
              }
              if (shown.length !== 1000) return;
              observer.disconnect();
              afterFrame((wholeAt) => {
                for (const entry of tasks.takeRecords()) longTasks.push(entry.duration);
                tasks.disconnect();
                resolve({
                  firstAt: first.at,
                  firstCards: first.cards,
                  firstScreenFull: first.screenFull,
                  wholeAt,
                  longestTaskMs: Math.max(0, ...longTasks),
                });
              });
            });
            observer.observe(document.body, { childList: true, subtree: true });
            const all = [...document.querySelectorAll<HTMLButtonElement>('[aria-label="Categorias"] button')].find(
              (button) => button.textContent === 'Todas',
            );
            all?.click();
          }),
      );
      const answeredAt = await page.evaluate(
        () =>
          performance
            .getEntriesByType('resource')
            .filter((entry) => /\/api\/v1\/notes$/.test(entry.name))
            .map((entry) => (entry as PerformanceResourceTiming).responseEnd)
            .at(-1) ?? Number.NaN,
      );
      runs.push({ ...drawn, answeredAt });
    }

    const searches: string[] = [];
    page.on('request', (request) => {
      if (isSearch(request.url())) searches.push(new URL(request.url()).searchParams.get('q') ?? '');
    });
    const text = 'nota gerada 99 curta';
    expect(text).toHaveLength(20);
    await search(page).pressSequentially(text, { delay: 60 });
    await expect(cards(page)).toHaveCount(0);
    await expect(page.getByText('Nenhum resultado encontrado.')).toBeVisible();
    expect(searches.at(-1)).toBe(text);
    expect(searches.length).toBeLessThanOrEqual(5);

    const round = (ms: number) => Math.round(ms * 10) / 10;
    const firstScreenMs = runs.map((run) => run.firstAt - run.answeredAt);
    const wholeMs = runs.map((run) => run.wholeAt - run.answeredAt);
    const longestTaskMs = runs.map((run) => run.longestTaskMs);
    const figures = {
      notes: 1000,
      firstScreenMs: firstScreenMs.map(round),
      medianFirstScreenMs: round(median(firstScreenMs)),
      firstScreenCards: runs.map((run) => run.firstCards),
      wholeMs: wholeMs.map(round),
      medianWholeMs: round(median(wholeMs)),
      longestTaskMs: longestTaskMs.map(round),
      medianLongestTaskMs: round(median(longestTaskMs)),
      searchRequestsFor20Characters: searches.length,
      loadAverage: loadavg(),
    };
    mkdirSync(OUT_DIR, { recursive: true });
    writeFileSync(join(OUT_DIR, 'notes-timings.json'), `${JSON.stringify(figures, null, 2)}\n`);
    expect([...firstScreenMs, ...wholeMs].every((ms) => Number.isFinite(ms) && ms > 0)).toBe(true);
    expect(runs.every((run) => run.firstScreenFull)).toBe(true);
    if (process.env.NOTES_CHECK === '1') {
      expect(figures.medianFirstScreenMs).toBeLessThan(DRAW_BUDGET_MS);
      expect(figures.medianLongestTaskMs).toBeLessThan(LONG_TASK_MS);
    }
  });
});
