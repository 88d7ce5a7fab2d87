// The lesson of a study track against the demo service: the pending card, the
// lesson view's reading stage with its reading preferences, and a lesson
// generation whose start answer is lost and is resent after a reload.
import type { Page } from '@playwright/test';
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';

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
});
