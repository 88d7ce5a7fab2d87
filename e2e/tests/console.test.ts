// The operators' console against the demo service: a customer found,
// suspended with a reason and exported (the host saves the archive privately),
// a trace opened; a player without capabilities sees only the no-access line,
// and support staff open on the audit log.
import type { Page } from '@playwright/test';
import { WIDE } from '../harness/app.ts';
import { DEMO_PLAYER, type FakeSession } from '../harness/fake-host.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';
import { navEntry, sideNav } from '../harness/ui.ts';

const OPERATOR: FakeSession = {
  token: 'e2e-operator-token',
  user: { user_id: 'u-operador', email: 'operador@quorvel.app', name: 'Operadora' },
};
const SUPPORT: FakeSession = {
  token: 'e2e-support-token',
  user: { user_id: 'u-suporte', email: 'suporte@quorvel.app', name: 'Suporte' },
};
const NO_ACCESS = 'Sua conta não tem acesso ao console administrativo.';

/** The paths under /admin the page asks for from now on. */
function adminCalls(page: Page): string[] {
  const paths: string[] = [];
  page.on('request', (request) => {
    const { pathname } = new URL(request.url());
    if (pathname.startsWith('/api/v1/admin/')) paths.push(pathname);
  });
  return paths;
}

test.describe('Console', () => {
  test('an operator finds a customer, suspends them, exports the archive and opens a trace', async ({ openApp }) => {
    const app = await openApp({ viewport: WIDE, host: { session: OPERATOR }, path: '/#/admin' });
    const { page, host } = app;
    await expect(page.getByRole('tab', { name: 'Clientes', selected: true })).toBeVisible();
    await expect(page.getByText('71 clientes')).toBeVisible();

    await page.getByLabel('Nome ou e-mail').fill('cliente007@');
    await page.getByRole('button', { name: 'Buscar', exact: true }).click();
    await expect(page.getByText('1 clientes')).toBeVisible();
    await page.getByRole('button', { name: /cliente007@exemplo\.com\.br/ }).click();
    const detail = page.locator('.qv-admin-detail');
    await expect(detail.getByText('cliente-007', { exact: true })).toBeVisible();
    await expect(detail.getByRole('button', { name: 'Acessar como cliente' })).toBeDisabled();

    await detail.getByRole('button', { name: 'Suspender' }).click();
    const dialog = page.getByRole('dialog', { name: 'Confirmar ação administrativa' });
    await dialog.getByLabel('Motivo').fill('Pagamento contestado');
    await dialog.getByRole('button', { name: 'Confirmar' }).click();
    await expect(dialog).toHaveCount(0);
    await expect(detail.getByText('Suspensa', { exact: true })).toBeVisible();
    await expect(detail.getByRole('button', { name: 'Reativar' })).toBeVisible();

    await detail.getByRole('button', { name: 'Exportar dados' }).click();
    await dialog.getByLabel('Motivo').fill('Pedido do titular');
    await dialog.getByRole('button', { name: 'Confirmar' }).click();
    await expect(
      page.getByText('Arquivo quorvel-cliente-007.zip salvo na pasta Downloads, legível somente pelo seu usuário.'),
    ).toBeVisible();
    await expect.poll(async () => (await host.saved())[0]?.size ?? 0).toBeGreaterThan(100);
    const [saved] = await host.saved();
    expect([saved!.name, saved!.private, saved!.type]).toEqual(['quorvel-cliente-007.zip', true, 'application/zip']);
    await checkPage(app, 'console');

    await page.getByRole('tab', { name: 'Tracings' }).click();
    // About one trace every 21 hours: 8 in the default week, a full page of 20 over 90 days.
    await expect(page.getByText(/^Nesta página: 8 execuções · custos conhecidos:/)).toBeVisible();
    await page.getByLabel('Período').selectOption({ label: 'Últimos 90 dias' });
    await expect(page.getByText(/^Nesta página: 20 execuções · custos conhecidos:/)).toBeVisible();
    await page.locator('.qv-admin-trace').first().click();
    await expect(page.getByText(/^Custo total: /)).toBeVisible();
    await page.getByRole('button', { name: 'Ver conteúdo (auditado)' }).click();
    await page.getByText('Entrada e saída').first().click();
    await expect(page.locator('.qv-admin-content pre').first()).toBeVisible();
    await expect(page.locator('.qv-admin-content img, .qv-admin-content script')).toHaveCount(0);
    await checkPage(app, 'console-trace');

    await page.getByRole('tab', { name: 'Auditoria' }).click();
    await expect(page.getByText('Pagamento contestado')).toBeVisible();
    await expect(page.getByText('trace.content_viewed')).toBeVisible();
  });

  test('a player without capabilities sees only the no-access line, by navigation and by #/admin', async ({
    openApp,
  }) => {
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER } });
    const calls = adminCalls(app.page);
    await expect(navEntry(sideNav(app.page), 'Console')).toHaveCount(0);
    await app.page.goto(new URL('/#/admin', app.page.url()).href);
    await expect(app.page.getByText(NO_ACCESS)).toBeVisible();
    await expect(app.page.getByRole('tab')).toHaveCount(0);
    expect(calls.length).toBeGreaterThan(0);
    expect(calls.every((path) => path === '/api/v1/admin/access')).toBe(true);
  });

  test('support staff with only audit:read open on the audit log without a search form', async ({ openApp }) => {
    const app = await openApp({ viewport: WIDE, host: { session: SUPPORT }, path: '/#/admin' });
    await expect(app.page.getByRole('tab', { name: 'Auditoria', selected: true })).toBeVisible();
    await expect(app.page.getByRole('tab')).toHaveCount(1);
    await expect(app.page.getByRole('search')).toHaveCount(0);
    await expect(app.page.getByRole('button', { name: 'Anterior' })).toBeDisabled();
  });
});
