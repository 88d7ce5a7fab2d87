// The "Objetivos" page against the demo service: the demo player's wishes,
// planning a new one into two linked recurring quests, and deleting it, which
// cancels those quests on the service.
import type { APIRequestContext, Page } from '@playwright/test';
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { PHONE, WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';
import {
  buttonsBelowTouchSize,
  openQuestLog,
  pageContent,
  questLogTab,
  recurringCard,
  recurringStatusChip,
} from '../harness/ui.ts';

const WISH = 'aprender japonês';

const wishCard = (page: Page, title: string) => page.getByRole('article', { name: title, exact: true });

/** The demo player's recurring quests of one status, as the service keeps them. */
async function recurringTitles(request: APIRequestContext, apiBase: string, status: string): Promise<string[]> {
  const answer = await request.get(`${apiBase}/game/recurring/u-demo?status=${status}`, {
    headers: { authorization: `Bearer ${DEMO_PLAYER.token}` },
  });
  expect(answer.ok()).toBe(true);
  return ((await answer.json()) as { title: string }[]).map((quest) => quest.title);
}

test.describe('Objetivos', () => {
  test('plans a wish into two quests, deletes it and its quests are cancelled', async ({
    openApp,
    service,
    request,
  }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/wishes' });
    const { page } = app;

    // The seeded wishes, active first, then paused, then completed.
    const cards = page.getByRole('article');
    await expect(cards).toHaveCount(3);
    await expect(cards.nth(0)).toHaveAccessibleName('Falar inglês com confiança');
    await expect(cards.nth(1)).toHaveAccessibleName('Tocar violão');
    await expect(cards.nth(2)).toHaveAccessibleName('Ler um livro por mês');
    const english = wishCard(page, 'Falar inglês com confiança');
    await expect(english.getByText('Inglês todo dia')).toBeVisible();
    await expect(english.getByText('Custom (TER,QUI) · +25 pontos/dia')).toBeVisible();
    // 11/90 and 3/9: (12% + 33%) / 2, over the longest quest.
    await expect(english.getByText('23% · janela 90d')).toBeVisible();

    const field = page.getByPlaceholder('Um desejo… ex: aprender japonês');
    await field.fill(`  ${WISH} `);
    await field.press('Enter');
    const planned = wishCard(page, WISH);
    await expect(planned).toBeVisible();
    await expect(field).toHaveValue('');
    const quests = planned.getByRole('list', { name: 'Metas vinculadas' }).getByRole('listitem');
    await expect(quests).toHaveCount(2);
    await expect(quests.nth(0)).toContainText(`Praticar: ${WISH}`);
    await expect(quests.nth(1)).toContainText(`Revisar o progresso: ${WISH}`);
    await expect(planned.getByText('0% · janela 30d')).toBeVisible();
    expect(await recurringTitles(request, service.apiBase, 'ACTIVE')).toEqual(
      expect.arrayContaining([`Praticar: ${WISH}`, `Revisar o progresso: ${WISH}`]),
    );

    await planned.getByRole('button', { name: 'Apagar' }).click();
    const dialog = page.getByRole('alertdialog');
    await expect(dialog).toContainText('Apagar este desejo? Metas vinculadas serão canceladas.');
    await dialog.getByRole('button', { name: 'Apagar' }).click();
    await expect(planned).toHaveCount(0);
    await expect(cards).toHaveCount(3);
    expect(await recurringTitles(request, service.apiBase, 'CANCELLED')).toEqual([
      `Praticar: ${WISH}`,
      `Revisar o progresso: ${WISH}`,
    ]);

    await checkPage(app, 'objetivos');

    // And in the quest log of Hoje, under the recurring quests' CANCELADO chip.
    await page.setViewportSize(WIDE);
    await page
      .getByRole('navigation', { name: 'Navegação principal' })
      .getByRole('link', { name: 'Hoje', exact: true })
      .click();
    await openQuestLog(page);
    await questLogTab(page, 'Recorrentes').click();
    await recurringStatusChip(page, 'CANCELADO').click();
    for (const title of [`Praticar: ${WISH}`, `Revisar o progresso: ${WISH}`]) {
      await expect(recurringCard(page, title).getByText('CANCELADO', { exact: true })).toBeVisible();
    }
  });

  test('a double click on Pausar sends one request, with the card busy until it is answered', async ({ openApp }) => {
    const { page } = await openApp({ host: { session: DEMO_PLAYER }, path: '/#/wishes' });
    const english = wishCard(page, 'Falar inglês com confiança');
    const pause = english.getByRole('button', { name: 'Pausar' });
    await expect(pause).toBeEnabled();

    // The change is held on its way until the busy card has been seen.
    const sent: string[] = [];
    let release!: () => void;
    const released = new Promise<void>((resolve) => (release = resolve));
    await page.route('**/api/v1/game/wishes/*/*', async (route) => {
      if (route.request().method() !== 'PUT') return route.fallback();
      sent.push(route.request().postData() ?? '');
      await released;
      await route.fallback();
    });
    await pause.dblclick();
    await expect(pause).toHaveAttribute('aria-busy', 'true');
    await expect(pause).toBeDisabled();
    await expect(english.getByRole('button', { name: 'Apagar' })).toBeDisabled();
    release();

    await expect(english.getByText('PAUSADO', { exact: true })).toBeVisible();
    await expect(english.getByRole('button', { name: 'Retomar' })).toBeEnabled();
    expect(sent).toEqual([JSON.stringify({ status: 'PAUSED' })]);
  });

  test('a failed plan keeps the text and shows the service’s reason', async ({ openApp, service }) => {
    await service.fail({
      method: 'POST',
      path: '/api/v1/wishes/plan',
      status: 503,
      body: { detail: 'O planejador está ocupado. Tente de novo em instantes.' },
    });
    const { page } = await openApp({ host: { session: DEMO_PLAYER }, path: '/#/wishes' });
    await expect(page.getByRole('article')).toHaveCount(3);
    const field = page.getByPlaceholder('Um desejo… ex: aprender japonês');
    await field.fill(WISH);
    await page.getByRole('button', { name: 'Criar plano' }).click();
    await expect(page.getByText('O planejador está ocupado. Tente de novo em instantes.')).toBeVisible();
    await expect(field).toHaveValue(WISH);
    await expect(page.getByRole('article')).toHaveCount(3);
  });

  test('at 390 px every button of the page is at least 44 × 44', async ({ openApp }) => {
    const { page } = await openApp({ viewport: PHONE, host: { session: DEMO_PLAYER }, path: '/#/wishes' });
    await expect(page.getByRole('article')).toHaveCount(3);
    await page.getByPlaceholder('Um desejo… ex: aprender japonês').fill(WISH);
    expect(await buttonsBelowTouchSize(pageContent(page))).toEqual([]);
  });
});
