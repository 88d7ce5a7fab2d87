// The "Integrações" page against the demo service: a key made, seen once,
// copied and revoked; and the seeded consent request answered, which returns
// to the agent only through the host's opener.
import type { Page } from '@playwright/test';
import { WIDE } from '../harness/app.ts';
import { DEMO_PLAYER } from '../harness/fake-host.ts';
import { expect, test } from '../harness/fixtures.ts';
import { checkPage } from '../harness/page-check.ts';

const card = (page: Page, name: string) => page.getByRole('article', { name, exact: true });

test.describe('Integrações', () => {
  test('creates a key, shows it once, copies it and revokes the access', async ({ openApp, service, context }) => {
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const app = await openApp({ viewport: WIDE, host: { session: DEMO_PLAYER }, path: '/#/integrations' });
    const { page } = app;
    await expect(page.getByText('Nenhum agente conectado.')).toBeVisible();
    await expect(page.getByLabel('Configuração do cliente MCP')).toContainText(`${service.origin}/mcp`);

    await page.getByLabel('Nome do agente').fill('Professor');
    await page.getByRole('button', { name: '1 ano' }).click();
    await page.getByRole('button', { name: 'Criar chave' }).click();
    const panel = page.getByRole('region', { name: 'Chave de Professor' });
    await expect(panel.getByText('Guarde esta chave: ela é exibida uma única vez.')).toBeVisible();
    const key = await panel.getByLabel('Chave MCP').inputValue();
    expect(key).toMatch(/^qvm_/);
    await expect(page.getByLabel('Configuração do cliente MCP')).toContainText(`"Authorization": "Bearer ${key}"`);

    await panel.getByRole('button', { name: 'Copiar chave' }).click();
    await expect(page.getByRole('status').filter({ hasText: 'Copiado.' })).toBeVisible();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(key);
    const stored = await page.evaluate(() => JSON.stringify({ ...localStorage, ...sessionStorage }));
    expect(stored).not.toContain(key);

    const access = card(page, 'Professor');
    await expect(access.getByText('Ativo')).toBeVisible();
    await expect(access.getByText(`${key.slice(0, 8)}… · expira em`)).toBeVisible();
    await checkPage(app, 'integrations');

    await panel.getByRole('button', { name: 'Fechar chave' }).click();
    await expect(page.getByLabel('Chave MCP')).toHaveCount(0);
    await expect(page.getByLabel('Configuração do cliente MCP')).toContainText('Bearer <SUA_CHAVE>');
    await expect(page.locator('body')).not.toContainText(key);

    await access.getByRole('button', { name: 'Revogar acesso' }).click();
    await expect(access.getByText('Revogado')).toBeVisible();
    await expect(access.getByRole('button')).toHaveCount(0);
  });

  test('authorizes the seeded consent request and returns to the agent through the host opener', async ({
    openApp,
  }) => {
    const app = await openApp({
      viewport: WIDE,
      host: { session: DEMO_PLAYER },
      path: '/#/integrations/authorize?request=pedido-demo',
    });
    const { page, host } = app;
    await expect(page.getByRole('heading', { name: 'Autorizar agente externo' })).toBeVisible();
    await expect(page.getByText('Conta: demo@quorvel.app')).toBeVisible();
    await expect(page.getByText('Agente Professor quer acessar seus dados no Quorvel.')).toBeVisible();
    await expect(page.getByText('http://localhost:33418', { exact: true })).toBeVisible();
    await expect(page.getByRole('checkbox')).toHaveCount(3);
    await expect(page.getByLabel('Agente Professor · Estudo · Criar e editar')).not.toBeChecked();
    await checkPage(app, 'integrations-consent');

    await page.getByRole('button', { name: 'Autorizar acesso' }).click();
    await expect(page.getByText('Decisão enviada. O agente continua no seu navegador.')).toBeVisible();
    const opened = await host.calls('open_external');
    expect(opened).toHaveLength(1);
    const url = new URL((opened[0]!.args as { url: string }).url);
    expect(url.origin + url.pathname).toBe('http://localhost:33418/callback');
    expect(url.searchParams.get('code')).toBeTruthy();
    expect(page.url()).toContain('/#/integrations/authorize');

    await page.getByRole('link', { name: 'Voltar para Integrações' }).click();
    const granted = card(page, 'Agente Professor');
    await expect(granted.getByText('Ativo')).toBeVisible();
    await expect(granted.getByLabel('Agente Professor · Estudo · Consultar')).toBeChecked();
    await expect(granted.getByLabel('Agente Professor · Estudo · Criar e editar')).not.toBeChecked();
  });

  test('a crafted request id never leaves its segment', async ({ openApp }) => {
    const app = await openApp({
      viewport: WIDE,
      host: { session: DEMO_PLAYER },
      path: `/#/integrations/authorize?request=${encodeURIComponent('../../mcp')}`,
    });
    const requests: string[] = [];
    app.page.on('request', (request) => requests.push(new URL(request.url()).pathname));
    await app.page.reload();
    await expect(app.page.getByRole('alert')).toContainText('Pedido de autorização não encontrado.');
    expect(requests).toContain('/api/v1/integrations/mcp/oauth/requests/..%2F..%2Fmcp');
    expect(requests.filter((path) => path === '/api/v1/integrations/mcp')).toEqual([]);
  });
});
