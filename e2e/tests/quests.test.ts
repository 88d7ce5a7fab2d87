// The quest log in the "Metas" tab of Hoje against the demo service: the demo
// player's quests by state, and the recurring quests panel (pause, plan, approve).
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { join } from 'node:path';
import { PHONE, WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';
import { PAGES_DIR } from '../harness/paths.ts';
import {
  buttonsBelowTouchSize,
  openQuestLog,
  questLogTab as logTab,
  recurringCard,
  recurringStatusChip as statusChip,
} from '../harness/ui.ts';

test.describe('Metas', () => {
  test('lists the quests by state; a recurring quest paused under ATIVO is found under PAUSADO', async ({
    openApp,
  }) => {
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER } });
    await openQuestLog(page);

    // The overdue challenge is flagged; the footer counts every list.
    const overdue = page.locator('article').filter({ hasText: 'Entregar o resumo do artigo' });
    await expect(overdue.getByText(/^Venceu \d\d\/\d\d\/\d{4}$/)).toBeVisible();
    await expect(page.getByText('4 ativas', { exact: true })).toBeVisible();
    await expect(page.getByText('7 recorrentes', { exact: true })).toBeVisible();
    await expect(page.getByText('1490 pontos em jogo', { exact: true })).toBeVisible();
    await overdue.click();
    await expect(overdue.getByText('ID: qst-resu')).toBeVisible();
    // The log itself at both sizes, for a person to look at (the page check's screenshots show the page's top).
    const log = page.getByRole('tabpanel', { name: /^Metas/ });
    await log.screenshot({ path: join(PAGES_DIR, 'metas-log-wide.png') });
    await page.setViewportSize(PHONE);
    await log.screenshot({ path: join(PAGES_DIR, 'metas-log-narrow.png') });
    await page.setViewportSize(WIDE);

    // A completed quest past its deadline keeps the plain "Prazo".
    await logTab(page, 'Concluídas').click();
    await expect(page.getByText(/^Prazo \d\d\/\d\d\/\d{4}$/)).toBeVisible();
    await expect(page.getByText(/^Venceu /)).toHaveCount(0);

    // Pausing under ATIVO: the quest leaves the list and is found under PAUSADO.
    await logTab(page, 'Recorrentes').click();
    await expect(statusChip(page, 'ATIVO')).toHaveAttribute('aria-pressed', 'true');
    await recurringCard(page, 'Inglês todo dia').getByRole('button', { name: 'Pausar' }).click();
    await expect(recurringCard(page, 'Inglês todo dia')).toHaveCount(0);
    await expect(recurringCard(page, 'Revisão do quadro')).toBeVisible();
    await statusChip(page, 'PAUSADO').click();
    await expect(recurringCard(page, 'Inglês todo dia').getByText('PAUSADO', { exact: true })).toBeVisible();
    await expect(recurringCard(page, 'Violão a cada quinze dias')).toBeVisible();
  });

  test('plans for a goal, refines and approves a proposal, and passes the page check', async ({ openApp }) => {
    // The page check draws and inspects two window sizes; on a busy machine that alone takes a minute.
    test.setTimeout(240_000);
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER } });
    const { page } = app;
    await openQuestLog(page);
    await logTab(page, 'Recorrentes').click();

    // A plan for a goal: three proposals, a refinement, one approved.
    await page.getByRole('button', { name: 'Nova' }).click();
    await page.getByPlaceholder('Objetivo (ex: Estudar Python diariamente)').fill('Estudar Python diariamente');
    await page.getByRole('spinbutton', { name: 'Duração em dias' }).fill('60');
    await page.locator('form.qv-plan-form').screenshot({ path: join(PAGES_DIR, 'metas-plan-form.png') });
    await page.getByRole('button', { name: 'Gerar' }).click();
    await expect(page.getByRole('button', { name: 'Gerar' })).toBeDisabled();
    await expect(page.getByText('SUGESTÕES (3)')).toBeVisible();
    const proposals = page.locator('article.qv-suggestion');
    await proposals.nth(0).getByRole('button', { name: 'Dar feedback' }).click();
    const dialog = page.getByRole('dialog');
    await expect(dialog.getByText('[ REFINAR SUGESTÃO ]')).toBeVisible();
    await dialog.getByRole('textbox', { name: 'Feedback' }).fill('duração muito longa');
    await page.screenshot({ path: join(PAGES_DIR, 'metas-refine.png') });
    await dialog.getByRole('button', { name: 'Refinar' }).click();
    await expect(dialog).toHaveCount(0);
    await proposals.nth(1).getByRole('button', { name: 'Expandir' }).click();
    await expect(proposals.nth(1).getByText('30 dias', { exact: true })).toBeVisible();

    const approved = (await proposals.nth(1).getByRole('heading').textContent()) ?? '';
    await proposals.nth(1).getByRole('button', { name: 'Aprovar e criar' }).click();
    await expect(page.getByText('SUGESTÕES (2)')).toBeVisible();
    await expect(recurringCard(page, approved).getByText('ATIVO', { exact: true })).toBeVisible();

    await checkPage(app, 'metas');
  });

  test("the log's tabs move with the arrow keys, Home and End; one tab is in the Tab order", async ({ openApp }) => {
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER } });
    await openQuestLog(page);
    await logTab(page, 'Ativas').focus();
    const cases: [string, string][] = [
      ['ArrowRight', 'Recorrentes'],
      ['ArrowRight', 'Concluídas'],
      ['End', 'Falhadas'],
      ['ArrowRight', 'Ativas'],
      ['ArrowLeft', 'Falhadas'],
      ['Home', 'Ativas'],
    ];
    for (const [key, name] of cases) {
      await page.keyboard.press(key);
      await expect(logTab(page, name)).toBeFocused();
      await expect(logTab(page, name)).toHaveAttribute('aria-selected', 'true');
    }
    await expect(page.getByRole('tablist', { name: 'Registro de metas' }).locator('[tabindex="0"]')).toHaveCount(1);
  });

  test('at 390 px every button of the log is at least 44 × 44', async ({ openApp }) => {
    const { page } = await openApp({ viewport: PHONE, host: { session: DEMO_PLAYER } });
    await openQuestLog(page);
    const log = page.getByRole('tabpanel', { name: /^Metas/ });
    await expect(page.getByText('4 ativas', { exact: true })).toBeVisible();
    expect(await buttonsBelowTouchSize(log)).toEqual([]);
    await logTab(page, 'Recorrentes').click();
    await expect(recurringCard(page, 'Inglês todo dia')).toBeVisible();
    expect(await buttonsBelowTouchSize(log)).toEqual([]);
  });
});
