// The "Sobre você" page against the demo service: the demo player's map,
// a consolidation followed to its end, a correction and a forgotten record,
// the memory search and the policy simulator; then the page drawn with 300
// evidence entries and 300 memories, timed.
import type { Page } from '@playwright/test';
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';

const view = (page: Page, name: string) => page.getByRole('tab', { name, exact: true });
const areaButton = (page: Page, label: string) => page.getByRole('button', { name: new RegExp(`^${label}:`) });

test.describe('Sobre você', () => {
  test('consolidates, corrects and forgets records, searches memories and asks the policy', async ({
    openApp,
    service,
  }) => {
    await service.setTeachingJobSeconds('profile_consolidation', 1);
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/memories' });
    const { page } = app;

    await expect(page.getByRole('heading', { name: 'Demo, este é o seu mapa.' })).toBeVisible();
    await expect(page.getByText(/^30 registros disponíveis · 2 trilhas · Visão consolidada em /)).toBeVisible();
    await expect(areaButton(page, 'Seu jeito de aprender')).toHaveAttribute('aria-pressed', 'true');
    await expect(page.getByText('Interpretação a revisar')).toHaveCount(3);

    // Correct a preference: the evidence shows the new text as confirmed, and the summary is outdated.
    await page.getByRole('button', { name: /Prefiro estudar de manhã cedo/ }).click();
    await page.getByRole('button', { name: 'Corrigir' }).click();
    const dialog = page.getByRole('dialog');
    const field = dialog.getByLabel('Sua preferência ou correção');
    await expect(field).toHaveValue('Prefiro estudar de manhã cedo, antes do trabalho.');
    await field.fill('ab');
    await expect(dialog.getByRole('button', { name: 'Confirmar registro' })).toBeDisabled();
    await field.fill('Prefiro estudar à noite, depois do jantar.');
    await dialog.getByRole('button', { name: 'Confirmar registro' }).click();
    await expect(dialog).toHaveCount(0);
    const corrected = page.getByRole('button', { name: /Prefiro estudar à noite/ });
    await expect(corrected).toContainText('Confirmado por você');
    const outdated = page.getByText('Seus registros mudaram. Consolide a visão para atualizar as interpretações.');
    await expect(outdated).toBeVisible();

    // Forget another one.
    await page.getByRole('button', { name: /Rende mais com o celular longe/ }).click();
    await page.getByRole('button', { name: 'Esquecer', exact: true }).click();
    const confirm = page.getByRole('alertdialog');
    await expect(confirm).toContainText('Esta memória deixará de ser usada no seu mapa e nas próximas respostas.');
    await confirm.getByRole('button', { name: 'Esquecer' }).click();
    await expect(page.getByRole('button', { name: /Rende mais com o celular longe/ })).toHaveCount(0);
    await expect(page.getByText(/^29 registros disponíveis/)).toBeVisible();

    // Consolidate: busy while the job runs, then the map is read again and the notice is gone.
    await page.getByRole('button', { name: 'Consolidar visão' }).click();
    await expect(page.getByRole('button', { name: 'Consolidando…' })).toBeDisabled();
    await expect(page.getByRole('button', { name: 'Consolidar visão' })).toBeEnabled({ timeout: 10_000 });
    await expect(outdated).toHaveCount(0);
    await expect(page.getByText('Interpretação a revisar')).toHaveCount(4);

    await view(page, 'Trajetória').click();
    await expect(page.getByText('Como seu mapa evoluiu')).toBeVisible();
    await expect(page.getByText(/ · 3 interpretações$/)).toBeVisible();

    // Memories: search ranks by meaning (here, shared words) with a score.
    await view(page, 'Registros e auditoria').click();
    const rows = page.locator('.qv-mem-row');
    await expect(rows).toHaveCount(24);
    await page.getByRole('searchbox', { name: 'Buscar memórias por significado…' }).fill('logaritmos produto');
    await page.getByRole('button', { name: 'Buscar', exact: true }).click();
    await expect(rows.first()).toContainText('Confundo o logaritmo do produto');
    await expect(rows.first()).toContainText('score 1.00');
    await page.getByRole('button', { name: 'Limpar busca' }).click();
    await expect(rows).toHaveCount(24);

    // Audit and the simulator with a password-like text.
    await view(page, 'Auditoria').click();
    await expect(page.getByText(/^Eventos recentes \(\d+\)$/)).toBeVisible();
    await page.getByRole('textbox', { name: 'Texto para avaliar' }).fill('minha senha é lua2024');
    await page.getByRole('button', { name: 'Avaliar' }).click();
    const verdict = page.getByRole('status').filter({ hasText: 'Resultado:' });
    await expect(verdict).toContainText('Resultado: BLOQUEADA');
    await expect(verdict).toContainText('Sensitive match: senha é lua2024');

    await checkPage(app, 'sobre-voce');
  });

  test('draws 300 evidence entries and 300 memories quickly', async ({ openApp, service }) => {
    await service.fillMemories('u-demo', { memories: 300, evidence: 300 });
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/memories' });
    const { page } = app;
    await expect(page.getByText(/^600 registros disponíveis/)).toBeVisible();

    // From the press of an area to the frame that shows it chosen; then the memories view from its answer.
    const areaMs = await page.evaluate(async () => {
      const target = [...document.querySelectorAll('[role="button"]')].find((element) =>
        element.getAttribute('aria-label')?.startsWith('O que está construindo'),
      ) as HTMLElement;
      const start = performance.now();
      target.dispatchEvent(new MouseEvent('click', { bubbles: true }));
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      return performance.now() - start;
    });
    await view(page, 'Registros e auditoria').click();
    await expect(page.locator('.qv-mem-row')).toHaveCount(300);
    const listMs = await page.evaluate(async () => {
      const tab = [...document.querySelectorAll('[role="tab"]')].find(
        (element) => element.textContent === 'Seu mapa',
      ) as HTMLElement;
      const back = [...document.querySelectorAll('[role="tab"]')].find(
        (element) => element.textContent === 'Registros e auditoria',
      ) as HTMLElement;
      tab.click();
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      // The list comes from the account cache's answer; time the drawing of 300 rows after it.
      const start = performance.now();
      back.click();
      while (document.querySelectorAll('.qv-mem-row').length < 300)
        await new Promise((resolve) => setTimeout(resolve, 0));
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      return performance.now() - start;
    });
    test
      .info()
      .annotations.push({ type: 'timing', description: `area ${areaMs.toFixed(1)} ms, list ${listMs.toFixed(1)} ms` });
    console.log(`memories timing: area ${areaMs.toFixed(1)} ms, memories view ${listMs.toFixed(1)} ms`);

    // Leaving the page leaves no poller: no job request after it.
    const jobRequests: string[] = [];
    page.on('request', (request) => {
      if (request.url().includes('/teaching/jobs/')) jobRequests.push(request.url());
    });
    await view(page, 'Seu mapa').click();
    await page.getByRole('button', { name: 'Consolidar visão' }).click();
    await expect.poll(() => jobRequests.length).toBeGreaterThan(0);
    await page
      .getByRole('navigation', { name: 'Navegação principal' })
      .getByRole('link', { name: 'Hoje', exact: true })
      .click();
    const seen = jobRequests.length;
    await page.waitForTimeout(3200);
    expect(jobRequests.length).toBe(seen);
  });
});
