// The board's view against the demo service: search, label chips and the
// overdue filter, the sort kept across a reload, and bulk mode with partial
// and whole failures, each ending with the page check.
import { join } from 'node:path';
import type { Page } from '@playwright/test';
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { PHONE, WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';
import { PAGES_DIR } from '../harness/paths.ts';

const BOARD = '/#/board';

const column = (page: Page, name: string) => page.locator(`[data-board-column="${name}"]`);
const titlesIn = (page: Page, columnName: string) =>
  column(page, columnName)
    .locator('article')
    .evaluateAll((cards) => cards.map((card) => card.getAttribute('aria-label')));
const idOf = (page: Page, title: string) =>
  page.getByRole('article', { name: title, exact: true }).getAttribute('data-card-id') as Promise<string>;
const bulkBar = (page: Page) => page.getByRole('toolbar', { name: 'Ações em massa' });
const toast = (page: Page, text: string) => page.getByRole('status').filter({ hasText: text });

test.describe('board view', () => {
  test('search ignores accents and case, chips filter by label, the overdue chip shows only overdue cards', async ({
    openApp,
  }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: BOARD });
    const { page } = app;
    const chips = page.getByRole('group', { name: 'Filtrar por etiqueta' });
    await expect(chips.getByRole('button')).toHaveText([
      'Todos 14',
      'Estudo 6',
      'Casa 4',
      'Finanças 2',
      'Saúde 2',
      'Música 1',
    ]);
    // Four in Doing: the figure warns.
    await expect(column(page, 'Doing').getByTitle('WIP alto: mais de 3 em andamento dilui o foco')).toBeVisible();

    await page.getByRole('searchbox', { name: 'Buscar tarefa' }).fill('CALCULO');
    await expect.poll(() => titlesIn(page, 'To Do')).toEqual(['Revisar o capítulo 3 de cálculo']);
    await expect(column(page, 'Doing').getByText('vazio')).toBeVisible();
    await page.getByRole('button', { name: 'Limpar busca' }).click();
    await expect(page.getByRole('searchbox', { name: 'Buscar tarefa' })).toHaveValue('');

    await chips.getByRole('button', { name: /^Saúde/ }).click();
    await expect.poll(() => titlesIn(page, 'To Do')).toEqual(['Marcar consulta no dentista']);
    await expect.poll(() => titlesIn(page, 'Doing')).toEqual(['Caminhar 30 minutos no parque']);
    await chips.getByRole('button', { name: /^Todos/ }).click();

    const overdue = page.getByRole('button', { name: '1 vencido', exact: true });
    await expect(overdue).toHaveAttribute('title', 'Mostrar só as tarefas vencidas');
    await overdue.click();
    await expect.poll(() => titlesIn(page, 'Doing')).toEqual(['Escrever o resumo do artigo']);
    // The Done card with a past due is not overdue.
    await expect.poll(() => titlesIn(page, 'Done')).toEqual([]);
    await expect.poll(() => titlesIn(page, 'To Do')).toEqual([]);
    await checkPage(app, 'tarefas-vencidos');
  });

  test('the sort choice survives a reload', async ({ openApp }) => {
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: BOARD });
    await page.getByRole('button', { name: 'Prazo', exact: true }).click();
    const byDue = [
      'Fechar o orçamento de janeiro',
      'Revisar o capítulo 3 de cálculo',
      'Guia de estudo para as provas finais',
    ];
    await expect.poll(async () => (await titlesIn(page, 'To Do')).slice(0, 3)).toEqual(byDue);
    await page.reload();
    await expect(page.getByRole('button', { name: 'Prazo', exact: true })).toHaveAttribute('aria-pressed', 'true');
    await expect.poll(async () => (await titlesIn(page, 'To Do')).slice(0, 3)).toEqual(byDue);
  });
});

/**
 * Moves the focus onto `target` by one key press from its neighbour in the tab order, after scrolling so
 * that `target` sits `offset` px from the window's top (up: behind the header) or from its bottom (down:
 * behind the bottom bar).
 */
async function tabOnto(page: Page, target: string, up: boolean, offset: number) {
  return page.locator(target).evaluate(
    async (element, { up, offset }) => {
      const focusable = [
        ...document.querySelectorAll<HTMLElement>('button:not([disabled]), input, select, textarea, a[href]'),
      ].filter((one) => one.tabIndex >= 0 && one.getClientRects().length > 0);
      const neighbour = focusable[focusable.indexOf(element as HTMLElement) + (up ? 1 : -1)];
      if (!neighbour) throw new Error('no neighbour in the tab order');
      const box = element.getBoundingClientRect();
      const y = up ? box.top - offset : box.bottom - (window.innerHeight - offset);
      window.scrollTo({ top: window.scrollY + y, behavior: 'instant' });
      neighbour.focus({ preventScroll: true });
      return null;
    },
    { up, offset },
  );
}

test.describe('focus under the bars', () => {
  test.beforeEach(async ({ service }) => {
    // Enough cards that the page scrolls well past its header row.
    await service.fillBoard('u-demo', 60);
  });

  test('Shift+Tab onto a control behind the sticky header scrolls it clear of the header', async ({ openApp }) => {
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: BOARD });
    const bulk = page.getByRole('button', { name: 'Ações em massa' });
    await expect(bulk).toBeVisible();
    await tabOnto(page, '.qv-board-bulk', true, 20);
    // Behind the header now: its top 20 px from the window's top, the header 56 px tall.
    expect((await bulk.boundingBox())?.y ?? 0).toBeLessThan(40);
    await page.keyboard.press('Shift+Tab');
    await expect(bulk).toBeFocused();
    const header = await page.locator('.qv-header').boundingBox();
    const box = await bulk.boundingBox();
    expect(box?.y ?? 0).toBeGreaterThanOrEqual((header?.y ?? 0) + (header?.height ?? 0));
  });

  test('Tab onto a control behind the bottom bar at phone width scrolls it clear of the bar', async ({ openApp }) => {
    const { page } = await openApp({ viewport: PHONE, host: { session: DEMO_PLAYER }, path: BOARD });
    const grip = page.locator('.qv-card-grip').nth(5);
    await expect(grip).toBeVisible();
    await grip.evaluate((element) => element.setAttribute('data-tab-target', ''));
    await tabOnto(page, '[data-tab-target]', false, 20);
    await page.keyboard.press('Tab');
    await expect(grip).toBeFocused();
    const bar = await page.getByRole('navigation', { name: 'Navegação inferior' }).boundingBox();
    const box = await grip.boundingBox();
    expect((box?.y ?? 0) + (box?.height ?? 0)).toBeLessThanOrEqual(bar?.y ?? 0);
  });
});

test.describe('bulk mode', () => {
  test('5 selected, 2 fail: the toast counts both, the selection is cleared and bulk mode stays on', async ({
    openApp,
    service,
  }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: BOARD });
    const { page } = app;
    const chosen = [
      'Fechar o orçamento de janeiro',
      'Revisar o capítulo 3 de cálculo',
      'Praticar escalas no violão',
      'Marcar consulta no dentista',
      'Organizar a estante',
    ];
    await expect(page.getByRole('article', { name: chosen[0] })).toBeVisible();
    const failing = [await idOf(page, chosen[3]!), await idOf(page, chosen[4]!)];
    await service.failBulkCards('u-demo', failing);

    await page.getByRole('button', { name: 'Ações em massa' }).click();
    for (const title of chosen) await page.getByRole('button', { name: `Selecionar ${title}` }).click();
    await expect(bulkBar(page).getByText('5 tarefas')).toBeVisible();
    // The bar at both sizes, for a person to look at.
    await page.screenshot({ path: join(PAGES_DIR, 'tarefas-bulk-bar-wide.png') });
    await page.setViewportSize(PHONE);
    await page.screenshot({ path: join(PAGES_DIR, 'tarefas-bulk-bar-narrow.png') });
    await page.setViewportSize(WIDE);

    const sent = page.waitForRequest((request) => request.url().endsWith('/board/cards/bulk'));
    await bulkBar(page).getByRole('button', { name: 'Doing', exact: true }).click();
    expect((await sent).postDataJSON()).toEqual({
      card_ids: await Promise.all(chosen.map((title) => idOf(page, title))),
      move_to: 'Doing',
    });
    await expect(toast(page, '3 tarefa(s) ok, 2 falha(s).')).toBeVisible();
    await expect(bulkBar(page)).toHaveCount(0);
    await expect(page.getByRole('button', { name: 'Sair da seleção' })).toBeVisible();
    await expect(column(page, 'Doing').getByRole('article', { name: chosen[0] })).toBeVisible();
    await expect(column(page, 'To Do').getByRole('article', { name: chosen[4] })).toBeVisible();
    await page.getByRole('button', { name: 'Fechar aviso' }).click();
    await checkPage(app, 'tarefas-bulk');
  });

  test('a failed request keeps the selection; "arquivar todos" archives the visible Done cards', async ({
    openApp,
    service,
  }) => {
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: BOARD });
    await page.getByRole('button', { name: 'Ações em massa' }).click();
    await page.getByRole('button', { name: 'Selecionar Organizar a estante' }).click();
    await page.getByRole('button', { name: 'Selecionar Caminhar 30 minutos no parque' }).click();
    await service.fail({
      method: 'POST',
      path: '/api/v1/board/cards/bulk',
      status: 502,
      body: { detail: { message: 'Trello fora do ar' } },
      times: 1,
    });
    await bulkBar(page).getByRole('combobox', { name: 'Adicionar etiqueta aos selecionados' }).selectOption('Saúde');
    const alert = page.getByRole('alertdialog');
    await expect(alert).toContainText('Falha na ação em massa: Trello fora do ar');
    await alert.getByRole('button', { name: 'OK' }).click();
    await expect(bulkBar(page).getByText('2 tarefas')).toBeVisible();
    await expect(bulkBar(page).getByRole('combobox', { name: 'Adicionar etiqueta aos selecionados' })).toHaveValue('');

    await page.getByRole('button', { name: 'Sair da seleção' }).click();
    await expect(bulkBar(page)).toHaveCount(0);
    await page.getByRole('group', { name: 'Filtrar por etiqueta' }).getByRole('button', { name: /^Casa/ }).click();
    await expect.poll(() => titlesIn(page, 'Done')).toEqual(['Pagar a conta de luz', 'Trocar a lâmpada da cozinha']);
    await column(page, 'Done').getByRole('button', { name: 'arquivar todos' }).click();
    const confirm = page.getByRole('alertdialog');
    await expect(confirm).toContainText('Arquivar 2 tarefa(s) do Done? Elas saem do board mas continuam no Trello.');
    await confirm.getByRole('button', { name: 'Arquivar todos' }).click();
    await expect(toast(page, '2 tarefa(s) arquivada(s).')).toBeVisible();
    await page
      .getByRole('group', { name: 'Filtrar por etiqueta' })
      .getByRole('button', { name: /^Todos/ })
      .click();
    await expect
      .poll(() => titlesIn(page, 'Done'))
      .toEqual(['Separar o material da semana', 'Revisar as anotações de Física']);
  });
});
