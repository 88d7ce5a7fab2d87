import type { Page } from '@playwright/test';
import { WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { errorBanner } from '../harness/ui.ts';

const CONFIG_PATH = '/api/v1/auth/config';
const UNREACHABLE = 'Não foi possível acessar a API nesta origem. Verifique conexão e CORS.';
const SIGNUP_OPEN = 'Conexão disponível. Cadastro público aberto.';

const checkButton = (page: Page) => page.getByRole('button', { name: /^Verifica/ });
const checkHeading = (page: Page) => page.getByRole('heading', { name: 'Prova técnica do Quorvel', exact: true });

async function runCheck(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'Verificar conexão', exact: true }).click();
}

test.describe('connection check page', () => {
  for (const path of ['/#/native-check', '/#native-check']) {
    test(`describes the app and the service at ${path}, signed out`, async ({ openApp, stack }) => {
      const { page } = await openApp({ viewport: WIDE, path, host: { session: null } });
      await expect(checkHeading(page)).toBeVisible();
      for (const text of [
        'App: desktop',
        `Origem: ${stack.origin}`,
        `API: ${stack.service.apiBase}`,
        'Esta verificação consulta somente a configuração pública do servidor.',
      ]) {
        await expect(page.getByText(text, { exact: true }), `shows ${text}`).toBeVisible();
      }
      await expect(page.getByRole('link', { name: 'Voltar para o app', exact: true })).toHaveAttribute(
        'href',
        '#/game',
      );
      await expect(page).toHaveTitle('Hoje: Quorvel');
    });
  }

  const outcomes: Array<[string, boolean, string]> = [
    ['open', true, SIGNUP_OPEN],
    ['closed', false, 'Conexão disponível. Cadastro público fechado.'],
  ];
  for (const [name, signupEnabled, message] of outcomes) {
    test(`reports public sign-up as ${name}`, async ({ openApp, service }) => {
      await service.setConfig({ signup_enabled: signupEnabled });
      const { page, screenshot } = await openApp({ viewport: WIDE, path: '/#/native-check' });
      await runCheck(page);
      await expect(page.getByText(message, { exact: true })).toBeVisible();
      await expect(errorBanner(page), 'no error banner on success').toHaveCount(0);
      if (signupEnabled) await screenshot('native-check-ok');
    });
  }

  test("sends the check without the session's token, even when signed in", async ({ openApp, service }) => {
    const { page } = await openApp({ viewport: WIDE, path: '/#/native-check' });
    const request = page.waitForRequest((r) => r.url() === `${service.origin}${CONFIG_PATH}`);
    await runCheck(page);
    const headers = await (await request).allHeaders();
    expect(headers.authorization).toBeUndefined();
    await expect(page.getByText(SIGNUP_OPEN, { exact: true })).toBeVisible();
  });

  test('shows Verificando... while the service is slow', async ({ openApp, service }) => {
    await service.delay({ path: CONFIG_PATH, ms: 1500, times: 1 });
    const { page } = await openApp({ viewport: WIDE, path: '/#/native-check' });
    await runCheck(page);
    await expect(checkButton(page)).toHaveText('Verificando...');
    await expect(page.getByText(SIGNUP_OPEN, { exact: true })).toBeVisible();
    await expect(checkButton(page)).toHaveText('Verificar conexão');
  });

  test('reports an HTTP failure with its status', async ({ openApp, service }) => {
    await service.fail({ path: CONFIG_PATH, status: 500 });
    const { page } = await openApp({ viewport: WIDE, path: '/#/native-check' });
    await runCheck(page);
    await expect(errorBanner(page).getByText('API respondeu HTTP 500.', { exact: true })).toBeVisible();
    await expect(page.getByText(SIGNUP_OPEN, { exact: true })).toBeHidden();
  });

  test('reports an unreachable service and raises the error banner', async ({ openApp, service }) => {
    const { page, screenshot } = await openApp({ viewport: WIDE, path: '/#/native-check' });
    await service.stop();
    await runCheck(page);
    await expect(page.getByText(UNREACHABLE, { exact: true })).toBeVisible();
    await expect(errorBanner(page)).toBeVisible();
    await screenshot('native-check-unreachable');
    // The banner floats over the page; the heading moves clear of it.
    await expect
      .poll(async () => {
        const [banner, title] = [await errorBanner(page).boundingBox(), await checkHeading(page).boundingBox()];
        return Boolean(banner && title && title.y >= banner.y + banner.height);
      })
      .toBe(true);

    // The next check, with the service back, succeeds.
    await service.start();
    await runCheck(page);
    await expect(page.getByText(SIGNUP_OPEN, { exact: true })).toBeVisible();
  });
});
