// The lesson of a study track against the demo service: the pending card, the
// lesson view's reading stage with its reading preferences, a lesson
// generation whose start answer is lost and is resent after a reload, the
// lesson's narration played part after part, and the first-run dialog after a
// sign-up; and how long a long lesson takes to open.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { loadavg } from 'node:os';
import type { Page } from '@playwright/test';
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';
import { OUT_DIR } from '../harness/paths.ts';
import { signUp } from '../harness/ui.ts';

const trackRow = (page: Page, title: string) =>
  page.getByRole('list', { name: 'Trilhas ativas' }).getByRole('button').filter({ hasText: title });
const GENERATION = '/api/v1/study/tracks/by-id/trk-ingles/lesson-generation';

test.describe('Lição', () => {
  test('opens the overdue lesson and reads it with the size, face and filter chosen, kept after a reload', async ({
    openApp,
  }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/study' });
    const { page } = app;
    const card = page.getByRole('region', { name: 'Lição pendente' });
    await expect(card.getByText('LIÇÃO ATRASADA · NÍVEL 4: RANK D+')).toBeVisible();
    await expect(card.getByText('até +100 pontos · +1 INT')).toBeVisible();
    // The weakest concept first, with its measured percentage.
    const mastery = page.getByRole('region', { name: 'Domínio por conceito' });
    await expect(mastery.getByRole('listitem').first()).toHaveText(/^Equações logarítmicas\d+%$/);
    await card.getByRole('button', { name: 'Começar lição · 4ª' }).click();

    const overlay = page.getByRole('dialog', { name: 'Logaritmos' });
    await expect(overlay.getByText('NÍVEL 4/10 · LIÇÃO 4')).toBeVisible();
    const article = overlay.getByRole('article');
    await expect(article.getByRole('heading', { name: 'Mudança de base e equações logarítmicas' })).toBeVisible();
    await expect(article.locator('.katex').first()).toBeVisible();
    await expect(overlay.getByRole('button', { name: 'Ir para as 5 questões' })).toBeVisible();
    await checkPage(app, 'licao-ler');

    const style = () =>
      article.evaluate((element) => {
        const css = getComputedStyle(element);
        return { size: css.fontSize, face: css.fontFamily, filter: css.filter };
      });
    expect(await style()).toMatchObject({ size: '18.4px', face: expect.stringContaining('Georgia') });
    const formulas = await article.locator('.katex').count();
    await overlay.getByTitle('Aumentar o texto').click();
    await overlay.getByTitle('Fonte sem serifa').click();
    await overlay.getByTitle('Sépia: menos luz azul, leitura à noite').click();
    const changed = await style();
    expect(changed.size).toBe('20px');
    expect(changed.face).not.toContain('Georgia');
    expect(changed.filter).toContain('sepia');
    // The same typeset formulas: the preferences reach the article as CSS only.
    expect(await article.locator('.katex').count()).toBe(formulas);
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem('estudo-leitura'))) ?? 'null')).toEqual({
      zoom: 1.25,
      serif: false,
      sepia: true,
    });

    await page.keyboard.press('Escape');
    await expect(overlay).toHaveCount(0);
    await page.reload();
    await page.getByRole('button', { name: 'Começar lição · 4ª' }).click();
    await expect(page.getByRole('dialog', { name: 'Logaritmos' }).getByRole('article')).toHaveCSS('font-size', '20px');
  });

  test('resends the same key after the start answer is lost and the page is reloaded: one operation', async ({
    openApp,
    service,
  }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/study' });
    const { page } = app;
    const keys: string[] = [];
    page.on('request', (request) => {
      if (request.method() === 'POST' && request.url().endsWith(GENERATION)) {
        keys.push((JSON.parse(request.postData() ?? '{}') as { idempotency_key: string }).idempotency_key);
      }
    });
    await trackRow(page, 'Inglês técnico').click();
    await expect(page.getByText('Nenhuma lição pendente')).toBeVisible();

    await service.loseAnswer({ method: 'POST', path: GENERATION, times: 1 });
    // The page must not learn of the operation by polling: only the resent start can find it.
    await service.fail({ method: 'GET', path: GENERATION, status: 503 });
    // The engine logs each 503 this test injects; those are the only console errors let through.
    const errors = app.trouble.consoleErrors;
    const injected = (text: string) => text.includes('503') && text.includes(GENERATION);
    errors.push = (...items: string[]) =>
      Array.prototype.push.apply(
        errors,
        items.filter((text) => !injected(text)),
      );
    await page.getByRole('button', { name: 'Gerar próxima lição agora' }).click();
    await expect.poll(() => keys.length).toBeGreaterThan(0);

    await page.reload();
    await trackRow(page, 'Inglês técnico').click();
    await expect(page.getByText('Não foi possível atualizar o andamento. Tentando novamente.')).toBeVisible();
    await page.getByRole('button', { name: 'Gerar próxima lição agora' }).click();
    await expect(page.getByRole('region', { name: 'Preparação da lição' })).toContainText(
      /Aguardando o início da preparação|Consultando fontes|Escrevendo a aula|Conferindo|Salvando/,
    );
    await expect.poll(() => keys.length).toBeGreaterThan(1);
    expect(new Set(keys).size).toBe(1);
    const data = (await (await fetch(`${service.origin}/__test/accounts/${DEMO_PLAYER.user.user_id}/data`)).json()) as {
      study: { operations: Array<{ track_id: string }> };
    };
    expect(data.study.operations.filter((operation) => operation.track_id === 'trk-ingles')).toHaveLength(1);
    await checkPage(app, 'licao-gerando');
  });

  test('prepares the narration, plays part 1 and moves on to part 2 by itself', async ({ openApp, service }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/study' });
    const { page } = app;
    const parts: string[] = [];
    page.on('request', (request) => {
      const part = /\/narration\/[^/]+\/audio\/(\d+)$/.exec(request.url());
      if (part) parts.push(part[1] as string);
    });
    await page.getByRole('button', { name: 'Começar lição · 4ª' }).click();
    const panel = page.getByRole('dialog', { name: 'Logaritmos' }).getByRole('region', { name: 'Aula em áudio' });
    await expect(panel.getByRole('heading', { name: 'Aula com professor' })).toBeVisible();
    await panel.getByRole('button', { name: 'Preparar áudio' }).click();
    await expect(panel.getByRole('status').first()).toContainText('Você pode sair desta tela e voltar depois.');
    await service.advanceClock(7_000);
    await expect(panel.getByText(/^Parte 1 de \d+$/)).toBeVisible();
    const total = Number((await panel.getByText(/^Parte 1 de \d+$/).textContent())?.match(/\d+$/)?.[0]);
    expect(total).toBeGreaterThanOrEqual(3);
    await expect(panel.getByLabel('Parte da aula').locator('option').first()).toHaveText('1. Introdução');
    await expect(panel.getByLabel('Parte da aula').locator('option').last()).toHaveText(`${total}. Recapitulação`);
    await expect.poll(() => parts).toEqual(['0']);

    const player = panel.getByLabel(/^Reprodutor:/);
    await expect(player).toHaveAttribute('src', /^blob:/);
    const firstSrc = await player.getAttribute('src');
    await panel.getByRole('button', { name: '1,5×' }).click();
    // Part 1 (a tone of 1.5 s in test mode) plays to its end; part 2 starts with no gesture.
    expect(await player.evaluate((audio: HTMLAudioElement) => audio.play().then(() => 'playing'))).toBe('playing');
    await expect(panel.getByText(`Parte 2 de ${total}`)).toBeVisible({ timeout: 10_000 });
    await expect
      .poll(() => player.evaluate((audio: HTMLAudioElement) => !audio.paused && audio.currentTime > 0))
      .toBe(true);
    expect(await player.evaluate((audio: HTMLAudioElement) => [audio.playbackRate, audio.preservesPitch])).toEqual([
      1.5,
      true,
    ]);
    expect(await player.getAttribute('src')).not.toBe(firstSrc);
    expect(parts).toEqual(['0', '1']);
    await expect(panel.getByText('Toque em reproduzir para continuar a próxima parte.')).toHaveCount(0);
    await player.evaluate((audio: HTMLAudioElement) => audio.pause());
    const saved = await page.evaluate(() =>
      Object.entries(localStorage).find(([key]) => key.startsWith('qv:lesson-audio:')),
    );
    expect(JSON.parse(saved?.[1] ?? 'null')).toMatchObject({ part: 1, rate: 1.5 });
    await checkPage(app, 'licao-narracao');
  });

  test('after a sign-up the first-run dialog creates the track and its lesson, and "Pular" is for good', async ({
    openApp,
  }) => {
    const app = await openApp({ viewport: WIDE, host: { session: null } });
    const { page } = app;
    await signUp(page, 'Lia Prado', 'lia@example.com', 'senha-da-lia');
    const dialog = page.getByRole('dialog', { name: 'Você foi escolhido como jogador.' });
    await expect(dialog).toBeVisible();
    await expect(dialog.getByText('[ Despertar · 1 de 1 ]')).toBeVisible();
    await dialog.getByRole('button', { name: 'Estatística' }).click();
    await expect(dialog.getByRole('textbox')).toHaveValue('Estatística');
    await checkPage(app, 'primeira-trilha');
    await dialog.getByRole('button', { name: 'Criar minha trilha' }).click();

    await expect(dialog).toHaveCount(0);
    await expect(page).toHaveURL(/#\/study$/);
    await expect(trackRow(page, 'Estatística')).toHaveAttribute('aria-pressed', 'true');
    await expect(page.getByRole('region', { name: 'Preparação da lição' })).toContainText(
      /Aguardando o início da preparação|Consultando fontes|Escrevendo a aula|Conferindo|Salvando/,
    );
    await page.reload();
    await expect(trackRow(page, 'Estatística')).toBeVisible();
    await expect(page.getByRole('dialog')).toHaveCount(0);
  });

  test('"Pular" closes the first-run dialog for good', async ({ openApp }) => {
    const app = await openApp({ viewport: WIDE, host: { session: null } });
    const { page } = app;
    await signUp(page, 'Rui Dias', 'rui@example.com', 'senha-do-rui');
    const dialog = page.getByRole('dialog', { name: 'Você foi escolhido como jogador.' });
    await dialog.getByRole('button', { name: 'Pular' }).click();
    await expect(dialog).toHaveCount(0);
    await expect(page).not.toHaveURL(/#\/study/);
    const marks = await page.evaluate(() =>
      Object.entries(localStorage).filter(([key]) => key.startsWith('onboarding_done_v1:')),
    );
    expect(marks).toHaveLength(1);
    expect(marks[0]?.[1]).toBe('1');
    await page.reload();
    await expect(page.getByRole('navigation').first()).toBeVisible();
    await expect(page.getByRole('dialog')).toHaveCount(0);
  });
});

/** A lesson body of at least `size` characters with `formulas` formulas among headings and prose. */
function longLesson(size: number, formulas: number): string {
  const prose = 'Considere a função e observe como **cada termo** muda quando *x* cresce, com passo fixo.';
  const lines: string[] = [];
  for (let i = 0; i < formulas; i++) {
    if (i % 25 === 0) lines.push(`## Seção ${i / 25 + 1}`);
    const formula =
      i % 5 === 0
        ? `$$\\log_{${(i % 9) + 2}} x^{${i}} = ${i} \\log_{${(i % 9) + 2}} x$$`
        : `$\\frac{x^{${i}}}{\\sqrt{${i} + 1}}$`;
    lines.push(`${prose} Veja ${formula} e siga.`);
  }
  while (lines.join('\n\n').length < size) lines.push(prose);
  return lines.join('\n\n');
}

test.describe('Lição longa', () => {
  // Timed inside the page in one call, so no trace snapshot falls within it.
  test('opens a 100 KB lesson with 500 formulas quickly', async ({ openApp }) => {
    const body = longLesson(100_000, 500);
    expect(body.length).toBeGreaterThanOrEqual(100_000);
    expect(body.match(/\$\$/g)?.length).toBe(2 * 100);
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/study' });
    const { page } = app;
    // The demo's pending lesson, as the service sends it, with the long body in place of its own.
    await page.route('**/study/tracks/by-id/*/pending', async (route) => {
      const answer = await route.fetch();
      const lesson = (await answer.json()) as Record<string, unknown> | null;
      await route.fulfill({ response: answer, json: lesson ? { ...lesson, content_md: body } : lesson });
    });
    await page.reload();
    const start = page.getByRole('region', { name: 'Lição pendente' }).getByRole('button', { name: /^Começar lição/ });
    await expect(start).toBeVisible();

    // From the press to the first frame drawn with the article and its typeset formulas.
    const openMs = await start.evaluate(
      (button: HTMLElement) =>
        new Promise<number>((resolve) => {
          const pressed = performance.now();
          const drawn = () => document.querySelector('[role="dialog"] article .katex') !== null;
          const frame = () => requestAnimationFrame(() => (drawn() ? resolve(performance.now() - pressed) : frame()));
          button.click();
          frame();
        }),
    );
    const article = page.getByRole('dialog', { name: 'Logaritmos' }).getByRole('article');
    await expect(article.getByRole('heading', { name: 'Seção 20' })).toBeAttached();

    const figures = { loadAverage: loadavg()[0], lesson100Kb500FormulasOpenMs: Math.round(openMs) };
    writeFileSync(join(OUT_DIR, 'lesson-open-timings.json'), `${JSON.stringify(figures, null, 2)}\n`);
    console.log(JSON.stringify(figures));
    // The target is 200 ms; this bound catches work out of proportion, not a busy machine.
    expect(openMs).toBeLessThan(2_000);
    await checkPage(app, 'licao-longa');
  });
});
