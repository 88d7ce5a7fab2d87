// Focus sessions against the demo service: started from a board card, the
// header chip counting, sealed by the focus window's action through the fake
// host, and the logged minutes on the card after a reload; the page check
// runs with the session in the header.
import type { Page } from '@playwright/test';
import { PHONE, WIDE } from '../harness/app.ts';
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { expect, test } from '../harness/fixtures.ts';
import { buttonsBelowTouchSize, tabEscapes } from '../harness/ui.ts';
import { checkPage } from '../harness/page-check.ts';

const BOARD = '/#/board';
const CARD = 'Marcar consulta no dentista';
const RECORD_KEY = 'cacada_ativa_v1';

const cardIn = (page: Page, columnName: string, title: string) =>
  page.locator(`[data-board-column="${columnName}"]`).getByRole('article', { name: title });
const chip = (page: Page) => page.locator('header').getByRole('button', { name: /^FOCO/ });
const record = (page: Page) =>
  page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? 'null') as Record<string, unknown> | null, RECORD_KEY);

test.describe('focus sessions', () => {
  test('start on a board card, watch the header chip, seal from the focus window, see the minutes on the card', async ({
    openApp,
    page,
  }) => {
    // The page's clock is ours to move; it runs on its own in between.
    await page.clock.install();
    const app = await openApp({
      viewport: WIDE,
      host: { session: DEMO_PLAYER, notificationPermission: 'granted' },
      path: BOARD,
    });
    const { host } = app;
    const lastArgs = async (command: string) => (await host.calls(command)).at(-1)?.args;

    const card = cardIn(page, 'To Do', CARD);
    await card.hover();
    await card.getByRole('button', { name: 'Iniciar Sessão de foco' }).click();
    const dialog = page.getByRole('dialog', { name: '[ INICIAR FOCO ]' });
    await expect(dialog.getByRole('heading', { name: CARD })).toBeVisible();
    // 20 minutes are preselected.
    await expect(dialog.getByRole('button', { name: /^20′/ })).toHaveAttribute('aria-pressed', 'true');
    await app.screenshot('sessao-de-foco-inicio');
    const started = page.waitForRequest((request) => request.url().endsWith('/game/pomodoro/start'));
    await dialog.getByRole('button', { name: /^Só o cronômetro/ }).click();
    expect((await started).postDataJSON()).toMatchObject({ planned_minutes: 20 });
    await expect(dialog).toHaveCount(0);
    await expect(page.getByText('⚔ Sessão de foco de 20min iniciada: o cronômetro corre no topo.')).toBeVisible();

    const stored = await record(page);
    expect(stored).toMatchObject({ cardName: CARD, plannedMinutes: 20, url: '' });
    const startedAt = stored?.startedAt as number;
    // The host opened the focus window and armed the alert for the planned end.
    await expect.poll(() => lastArgs('set_focus_widget')).toEqual({ active: true });
    await expect.poll(() => lastArgs('schedule_focus')).toEqual({ deadline: startedAt + 20 * 60_000 });

    await expect(chip(page)).toContainText(CARD);
    await expect(chip(page)).toContainText(/1\d:\d\d$/);
    // With the session in the header; the check takes a while, so the clock moves on after it.
    await checkPage(app, 'sessao-de-foco');
    await page.setViewportSize(WIDE);
    const { elapsed } = await page.evaluate((at) => ({ elapsed: Date.now() - at }), startedAt);
    await page.clock.fastForward(12 * 60_000 - elapsed + 20_000);
    await expect(chip(page)).toContainText(/0[78]:\d\d$/);

    // The chip opens the Focus panel with the same clock.
    await chip(page).click();
    const panel = page.getByRole('dialog', { name: CARD });
    await expect(panel.getByText('[ FOCO EM CURSO ]')).toBeVisible();
    await expect(panel.getByText('Plano: 20min · Decorrido: 12min')).toBeVisible();
    await expect(panel.getByRole('timer')).toHaveText(/^0[78]:\d\d$/);
    await app.screenshot('sessao-de-foco-painel');
    await page.keyboard.press('Escape');
    await expect(panel).toHaveCount(0);

    // "Registrar" in the focus window reaches this window as the host event.
    const completed = page.waitForRequest((request) => request.url().endsWith('/game/pomodoro/complete'));
    await host.emit('focus-widget:action', 'seal');
    expect((await completed).postDataJSON()).toMatchObject({ logged_minutes: 12, move_to_done: false });
    const question = page.getByRole('alertdialog');
    await expect(question).toContainText(
      'Selado: +12min registrados na tarefa. Concluir a tarefa também (mover para Done)?',
    );
    await question.getByRole('button', { name: 'Cancelar' }).click();
    await expect(page.getByText('Sessão de foco encerrada. +12min registrados na tarefa.')).toBeVisible();
    await expect(chip(page)).toHaveCount(0);
    expect(await record(page)).toBeNull();
    await expect.poll(() => lastArgs('set_focus_widget')).toEqual({ active: false });
    await expect.poll(() => lastArgs('schedule_focus')).toEqual({ deadline: null });

    await page.reload();
    await expect(cardIn(page, 'To Do', CARD).getByTitle('Tempo investido')).toHaveText('12m');
  });

  test('the start toast sits above the board’s bulk bar and covers no control', async ({ openApp, page }) => {
    // The page's clock stops once the toast shows, so it stays while the cards are chosen.
    await page.clock.install();
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: BOARD });
    const card = cardIn(page, 'To Do', CARD);
    await card.hover();
    await card.getByRole('button', { name: 'Iniciar Sessão de foco' }).click();
    const dialog = page.getByRole('dialog', { name: '[ INICIAR FOCO ]' });
    await dialog.getByRole('button', { name: /^Só o cronômetro/ }).click();
    const started = page
      .getByRole('status')
      .getByRole('listitem')
      .filter({ hasText: 'Sessão de foco de 20min iniciada' });
    await expect(started).toBeVisible();
    await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));

    await page.getByRole('button', { name: 'Ações em massa' }).click();
    for (const title of ['Organizar a estante', 'Praticar escalas no violão'])
      await page.getByRole('button', { name: `Selecionar ${title}` }).click();
    const bar = page.getByRole('toolbar', { name: 'Ações em massa' });
    await expect(bar.getByText('2 tarefas')).toBeVisible();
    // Held by the focus on it from here on, through the page check.
    await started.getByRole('button', { name: 'Fechar aviso' }).focus();
    await page.clock.resume();

    for (const size of [WIDE, PHONE]) {
      await page.setViewportSize(size);
      const [toast, bulk] = [await started.boundingBox(), await bar.boundingBox()];
      expect(toast && bulk && toast.y + toast.height <= bulk.y, `toast above the bar at ${size.width}`).toBe(true);
    }
    await checkPage(app, 'tarefas-bulk-aviso');
    await expect(started).toBeVisible();
  });

  test('"Caçar" opens the card list: Doing first, a card picked, back to the list; the page check with it open', async ({
    openApp,
    page,
  }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: BOARD });
    await page.getByRole('button', { name: 'Caçar' }).click();
    const dialog = page.getByRole('dialog', { name: '[ INICIAR FOCO ]' });
    // The demo board: 4 cards in Doing, 6 in To Do.
    await expect(dialog.getByText('10 tarefas: escolha uma para começar')).toBeVisible();
    const rows = dialog.getByRole('listitem');
    await expect(rows).toHaveCount(10);
    await expect(rows.first()).toContainText('Doing');
    await app.screenshot('sessao-de-foco-lista');

    await dialog.getByRole('combobox', { name: 'Ordenar tarefas' }).selectOption('deadline');
    // The overdue Doing card has the nearest due.
    await expect(rows.first()).toContainText(/^Doing.*Venceu 1d atrás · /);
    await expect(rows.first()).toContainText('Escrever o resumo do artigo');
    expect(await page.evaluate(() => localStorage.getItem('cacada_sort_v1'))).toBe('deadline');

    await rows.first().getByRole('button').click();
    await expect(dialog.getByRole('heading', { name: 'Escrever o resumo do artigo' })).toBeVisible();
    await dialog.getByRole('button', { name: '← escolher outra tarefa' }).click();
    await expect(rows).toHaveCount(10);
    await checkPage(app, 'sessao-de-foco-lista');
  });

  test('the start dialog takes the focus, keeps Tab inside and gives it back; 44 px buttons at 390 px', async ({
    openApp,
  }) => {
    const { page } = await openApp({ viewport: PHONE, host: { session: DEMO_PLAYER }, path: BOARD });
    const card = cardIn(page, 'To Do', CARD);
    const start = card.getByRole('button', { name: 'Iniciar Sessão de foco' });
    await start.click();
    const dialog = page.getByRole('dialog', { name: '[ INICIAR FOCO ]' });
    await expect(dialog.getByRole('heading', { name: CARD })).toBeVisible();
    expect(await dialog.evaluate((root) => root.contains(document.activeElement))).toBe(true);
    expect(await tabEscapes(page, dialog, 12)).toEqual([]);
    expect(await tabEscapes(page, dialog, 12, true)).toEqual([]);
    expect(await buttonsBelowTouchSize(dialog)).toEqual([]);
    await page.keyboard.press('Escape');
    await expect(dialog).toHaveCount(0);
    await expect(start).toBeFocused();
  });
});
