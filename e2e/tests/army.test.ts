// The "Automações" and "Inventário" tabs of Hoje against the demo service: a
// mission sent, coming back on a page nobody touches and collected; the
// inventory's filters and a sale in several batches.
import { join } from 'node:path';
import type { Page } from '@playwright/test';
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { PHONE, WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';
import { buttonsBelowTouchSize, tabEscapes } from '../harness/ui.ts';
import { PAGES_DIR } from '../harness/paths.ts';

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;

const shadowCard = (page: Page, name: string) => page.getByRole('article', { name });
const itemCard = (page: Page, name: string) => page.getByRole('article', { name });

async function openTab(page: Page, name: 'Automações' | 'Inventário'): Promise<void> {
  const tab = page.getByRole('tab', { name: new RegExp(`^${name}`) });
  await tab.click();
  await expect(tab).toHaveAttribute('aria-selected', 'true');
}

/** Screenshots of the tab alone at both sizes, for a person to look at. */
async function shootPanel(page: Page, name: string): Promise<void> {
  const panel = page.getByRole('tabpanel');
  await panel.screenshot({ path: join(PAGES_DIR, `${name}-panel-wide.png`) });
  await page.setViewportSize(PHONE);
  await panel.screenshot({ path: join(PAGES_DIR, `${name}-panel-narrow.png`) });
  await page.setViewportSize(WIDE);
}

test.describe('Automações', () => {
  test('a mission sent comes back ready without a reload and is collected', async ({ page, openApp, service }) => {
    // The page's clock moves with the service's: both jump past the mission's end.
    await page.clock.install();
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER } });
    await openTab(page, 'Automações');

    await expect(shadowCard(page, 'Arquivista').getByText('Pronta', { exact: true })).toBeVisible();
    await expect(shadowCard(page, 'Sentinela Noturna').getByText(/^Defesa · retorna em 1h (29|30)m$/)).toBeVisible();
    await expect(page.getByRole('button', { name: 'Coletar (1)' })).toBeVisible();

    const vigia = shadowCard(page, 'Vigia do Calendário');
    await vigia.getByRole('button', { name: 'Enviar' }).click();
    const dialog = page.getByRole('dialog', { name: 'Vigia do Calendário' });
    await expect(dialog.getByText('[ ENVIAR EM MISSÃO ]')).toBeVisible();
    await dialog.getByRole('button', { name: /^Reconhecimento/ }).click();
    await expect(
      page.getByRole('status').filter({ hasText: 'Vigia do Calendário → reconhecimento (2h).' }),
    ).toBeVisible();
    await expect(vigia.getByText(/^Reconhecimento · retorna em (1h 59m|2h 0m)$/)).toBeVisible();
    await expect(vigia.getByText('Em missão', { exact: true })).toBeVisible();

    // Nothing reloads the page from here on: only its own clock turns the card.
    let navigations = 0;
    page.on('framenavigated', (frame) => {
      if (frame === page.mainFrame()) navigations += 1;
    });
    await service.advanceClock(2 * HOUR + MINUTE);
    await page.clock.fastForward(2 * HOUR + MINUTE);
    await expect(vigia.getByText('Pronta', { exact: true })).toBeVisible();
    await expect(vigia.getByText('Reconhecimento concluída · aguardando coleta')).toBeVisible();
    expect(navigations).toBe(0);

    await page.getByRole('button', { name: 'Coletar (3)' }).click();
    const collect = page.getByRole('dialog', { name: '3 missões aguardam coleta' });
    await expect(collect.getByText('Reconhecimento · 2h · Dif 1')).toBeVisible();
    await collect.getByRole('button', { name: 'Coletar Recompensas' }).click();
    const result = page.getByRole('dialog', { name: 'As automações retornaram.' });
    await expect(result.getByText('3 missões concluídas. Recompensas distribuídas.')).toBeVisible();
    const row = result.getByRole('listitem').filter({ hasText: 'Vigia do Calendário' });
    await expect(row).toContainText('Vigia do Calendário retornou de reconhecimento');
    await expect(row).toContainText('+20 EXP · +1 intel');
    await page.screenshot({ path: join(PAGES_DIR, 'automacoes-collected.png') });
    await result.getByRole('button', { name: 'Fechar' }).last().click();

    // Back home: every shadow is idle again.
    await expect(page.getByRole('button', { name: /^Coletar/ })).toHaveCount(0);
    await expect(page.getByRole('button', { name: 'Ociosas (5)' })).toBeVisible();
    expect(app.trouble.consoleErrors).toEqual([]);
  });

  test('activates a selection in bulk and passes the page check', async ({ openApp }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER } });
    const { page } = app;
    await openTab(page, 'Automações');
    await expect(page.getByRole('heading', { name: 'Suas automações · 5' })).toBeVisible();

    await page.getByRole('button', { name: 'Ajuda' }).click();
    await expect(page.getByText('Como funciona o exército')).toBeVisible();
    await page
      .getByRole('dialog', { name: 'Como funciona o exército' })
      .getByRole('button', { name: 'Fechar' })
      .click();

    await page.getByRole('button', { name: 'Ações em massa' }).click();
    await page.getByRole('button', { name: 'Todas ociosas (3)' }).click();
    await expect(page.getByText('3 selecionada(s)')).toBeVisible();
    await shootPanel(page, 'automacoes-bulk');
    const group = page.waitForRequest((request) => request.url().includes('/invoke-all?status_filter=IDLE'));
    await page.getByRole('button', { name: 'Ativar (3)' }).click();
    await group;
    // The seed's E-rank Escudeiro has loyalty 1: one activation promotes it.
    await expect(page.getByRole('status').filter({ hasText: '3 automações ativadas (+3 lealdade).' })).toBeVisible();
    await expect(shadowCard(page, 'Escudeiro').getByLabel('Rank D')).toBeVisible();
    await shadowCard(page, 'Vigia do Calendário').getByRole('button', { expanded: false }).click();
    await expect(shadowCard(page, 'Vigia do Calendário').getByText('Lembra prazos')).toBeVisible();
    await shootPanel(page, 'automacoes');
    // The promotion's toast stays up through the check: a toast the focus is on keeps its time.
    const promoted = page
      .getByRole('status')
      .getByRole('listitem')
      .filter({ hasText: 'Escudeiro ascendeu ao rank D!' });
    await expect(promoted).toBeVisible();
    await promoted.getByRole('button', { name: 'Fechar aviso' }).focus();
    await checkPage(app, 'hoje-automacoes');
    await expect(promoted).toBeVisible();
  });
});

test.describe('Inventário', () => {
  test('filters the backpack, sells 252 items in three batches and passes the page check', async ({
    openApp,
    service,
  }) => {
    await service.giveItems('u-demo', 250);
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER } });
    const { page } = app;
    await openTab(page, 'Inventário');

    await expect(page.getByText('Bônus de equipamento:')).toBeVisible();
    await expect(page.getByText('FOR+3 · AGI+1 · INT+2')).toBeVisible();
    await expect(itemCard(page, 'Lâmina do Foco').getByText('EQUIPADO', { exact: true })).toBeVisible();
    await expect(page.getByText('257 itens', { exact: true })).toBeVisible();

    // Equipping the rusty dagger takes the blade off.
    await itemCard(page, 'Adaga Enferrujada').getByRole('button', { name: 'Equipar' }).click();
    await expect(itemCard(page, 'Lâmina do Foco').getByRole('button', { name: 'Equipar' })).toBeVisible();
    await expect(page.getByText('INT+2 · FOR+1')).toBeVisible();

    await page
      .getByRole('group', { name: 'Filtrar por raridade' })
      .getByRole('button', { name: /^COMUM/ })
      .click();
    await expect(page.getByText('252 de 257 itens')).toBeVisible();
    await page.getByRole('button', { name: 'Selecionar', exact: true }).click();
    await page.getByRole('button', { name: 'Selecionar tudo' }).click();
    await expect(page.getByText('252 selecionado(s)')).toBeVisible();
    // In select mode each card is a toggle named by what it shows.
    await expect(
      page.getByRole('button', { name: 'COMUM · Consumível Pedra de Amolar 1 Comum, mas sempre útil.', pressed: true }),
    ).toBeVisible();
    await checkPage(app, 'hoje-inventario-selecao');

    const batches: number[] = [];
    page.on('request', (request) => {
      if (request.url().endsWith('/sell-bulk'))
        batches.push((request.postDataJSON() as { item_ids: string[] }).item_ids.length);
    });
    await page.getByRole('button', { name: 'Vender 252' }).click();
    await expect(page.getByText('✓ 252 vendidos')).toBeVisible();
    await expect(page.getByText('+1260 ouro')).toBeVisible();
    expect(batches).toEqual([100, 100, 52]);
    await expect(page.getByText('0 de 5 itens', { exact: true })).toBeVisible();
    await expect(page.getByText('Nenhum item responde a esse filtro.')).toBeVisible();

    await page.getByRole('button', { name: 'Limpar filtros' }).first().click();
    await shootPanel(page, 'inventario');
    await checkPage(app, 'hoje-inventario');
  });

  test('at 390 px every button of the tab is at least 44 × 44, in select mode too', async ({ openApp }) => {
    const { page } = await openApp({ viewport: PHONE, host: { session: DEMO_PLAYER } });
    await openTab(page, 'Inventário');
    const panel = page.getByRole('tabpanel');
    await expect(itemCard(page, 'Anel do Monarca')).toBeVisible();
    expect(await buttonsBelowTouchSize(panel)).toEqual([]);
    await page.getByRole('button', { name: 'Selecionar', exact: true }).click();
    await expect(page.getByText('0 selecionado(s)')).toBeVisible();
    expect(await buttonsBelowTouchSize(panel)).toEqual([]);
  });

  test('a failed first load offers a retry', async ({ openApp, service }) => {
    await service.fail({ method: 'GET', path: '/api/v1/game/inventory/u-demo', status: 503, times: 1 });
    const { page } = await openApp({ host: { session: DEMO_PLAYER } });
    await openTab(page, 'Inventário');
    await expect(page.getByText('Não foi possível carregar os dados.')).toBeVisible();
    await page.getByRole('button', { name: 'Tentar novamente' }).click();
    await expect(itemCard(page, 'Anel do Monarca')).toBeVisible();
  });
});

test.describe('Automações: the overlays', () => {
  test('the help closes on Escape; the deploy dialog keeps the focus and has 44 px buttons at 390 px', async ({
    openApp,
  }) => {
    const { page } = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER } });
    await openTab(page, 'Automações');
    const help = page.getByRole('button', { name: 'Ajuda' });
    await help.click();
    const popover = page.getByRole('dialog', { name: 'Como funciona o exército' });
    await expect(popover).toBeVisible();
    await page.keyboard.press('Escape');
    await expect(popover).toHaveCount(0);
    await expect(help).toBeFocused();

    await page.setViewportSize(PHONE);
    const send = shadowCard(page, 'Vigia do Calendário').getByRole('button', { name: 'Enviar' });
    await send.click();
    const dialog = page.getByRole('dialog', { name: 'Vigia do Calendário' });
    await expect(dialog.getByText('[ ENVIAR EM MISSÃO ]')).toBeVisible();
    expect(await dialog.evaluate((root) => root.contains(document.activeElement))).toBe(true);
    expect(await tabEscapes(page, dialog, 12)).toEqual([]);
    expect(await buttonsBelowTouchSize(dialog)).toEqual([]);
    await page.keyboard.press('Escape');
    await expect(dialog).toHaveCount(0);
    await expect(send).toBeFocused();
  });
});
