import type { Page } from '@playwright/test';
import { WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import { errorBanner, sideNav } from '../harness/ui.ts';

async function raiseNativeError(page: Page, detail: string): Promise<void> {
  await page.evaluate(`window.dispatchEvent(new CustomEvent("native:error", { detail: ${JSON.stringify(detail)} }))`);
}

/** Adds a link to the page (the shell has no outside links of its own yet) and clicks it. */
async function clickLink(page: Page, href: string, download = false): Promise<void> {
  await page.evaluate(
    `(() => {
      const a = document.createElement("a");
      a.id = "e2e-link";
      a.href = ${JSON.stringify(href)};
      a.textContent = "link de teste";
      ${download ? 'a.setAttribute("download", "");' : ''}
      a.style.cssText = "position:fixed;top:8px;left:50%;z-index:99999;background:#fff;color:#000";
      document.body.append(a);
    })()`,
  );
  await page.locator('#e2e-link').click();
}

test.describe('error banner', () => {
  test('shows the last native:error and hides on Fechar', async ({ openApp }) => {
    const { page, screenshot } = await openApp({ viewport: WIDE });
    await expect(sideNav(page)).toBeVisible();
    await expect(errorBanner(page)).toHaveCount(0);

    await raiseNativeError(page, 'Falha ao carregar o quadro.');
    await expect(errorBanner(page).getByText('Falha ao carregar o quadro.', { exact: true })).toBeVisible();
    await raiseNativeError(page, 'Outra falha.');
    await expect(errorBanner(page).getByText('Outra falha.', { exact: true })).toBeVisible();
    await expect(errorBanner(page).getByText('Falha ao carregar o quadro.'), 'only the last error').toHaveCount(0);
    await screenshot('error-banner');

    await errorBanner(page).getByRole('button', { name: 'Fechar' }).click();
    await expect(errorBanner(page)).toHaveCount(0);
  });
});

test.describe('links', () => {
  test('opens an https link to another site in the system browser and stays on the page', async ({ openApp }) => {
    const { page, host } = await openApp({ viewport: WIDE, path: '/#/notes' });
    await expect(sideNav(page)).toBeVisible();
    const before = page.url();
    await clickLink(page, 'https://example.com/ajuda?x=1');
    await expect
      .poll(async () => (await host.calls('open_external')).map((c) => c.args))
      .toEqual([{ url: 'https://example.com/ajuda?x=1' }]);
    expect(page.url()).toBe(before);
    await expect(errorBanner(page)).toHaveCount(0);
  });

  test('refuses an https link carrying credentials without asking the host', async ({ openApp }) => {
    const { page, host } = await openApp({ viewport: WIDE, path: '/#/notes' });
    await expect(sideNav(page)).toBeVisible();
    const before = page.url();
    await clickLink(page, 'https://user:pw@example.com/');
    await expect(errorBanner(page).getByText('Link externo inválido.', { exact: true })).toBeVisible();
    expect(await host.calls('open_external')).toEqual([]);
    expect(page.url()).toBe(before);
  });

  test('reports a host that cannot open the link', async ({ openApp }) => {
    const { page, host } = await openApp({
      viewport: WIDE,
      host: { answers: { open_external: { error: 'Could not open the link' } } },
    });
    await expect(sideNav(page)).toBeVisible();
    await clickLink(page, 'https://example.com/');
    await expect(errorBanner(page)).toBeVisible();
    expect(await host.calls('open_external')).toHaveLength(1);
    // The user reads Portuguese, not the host's English text.
    await expect(errorBanner(page).getByText('Could not open the link')).toHaveCount(0);
  });

  test('lets an http link navigate normally', async ({ openApp, service }) => {
    const { page, host } = await openApp({ viewport: WIDE });
    await expect(sideNav(page)).toBeVisible();
    // Another origin over plain http: the demo service's own address.
    const target = `${service.apiBase}/auth/config`;
    await clickLink(page, target);
    await page.waitForURL(target);
    expect(await host.calls('open_external')).toEqual([]);
  });

  test('lets a same-origin link navigate in the app', async ({ openApp, stack }) => {
    const { page, host } = await openApp({ viewport: WIDE });
    await expect(sideNav(page)).toBeVisible();
    await clickLink(page, `${stack.origin}/#/analytics`);
    await expect(page).toHaveTitle('Progresso: Quorvel');
    expect(await host.calls('open_external')).toEqual([]);
  });

  test('leaves a download link to the browser', async ({ openApp }) => {
    const { page, host } = await openApp({ viewport: WIDE });
    await expect(sideNav(page)).toBeVisible();
    // Not captured: the browser itself goes for it (and fails on this closed network).
    const request = page.waitForRequest('https://example.com/relatorio.pdf');
    await clickLink(page, 'https://example.com/relatorio.pdf', true);
    await request;
    expect(await host.calls('open_external')).toEqual([]);
  });
});

test.describe('window focus from the host', () => {
  test('raises native:resume before focus on each gain of focus, and nothing on a loss', async ({ openApp }) => {
    const { page, host } = await openApp({
      viewport: WIDE,
      initScript: `
        window.__windowEvents = [];
        for (const name of ["native:resume", "focus"]) {
          window.addEventListener(name, () => window.__windowEvents.push(name));
        }
      `,
    });
    await expect(sideNav(page)).toBeVisible();
    const events = () => page.evaluate('window.__windowEvents.slice()') as Promise<string[]>;
    await page.evaluate('window.__windowEvents.length = 0');
    const permissionReads = (await host.calls('notification_permission')).length;

    await host.emit('window:focus', { focused: false });
    await host.emit('window:focus', { focused: true });
    await expect.poll(events).toEqual(['native:resume', 'focus']);
    await host.emit('window:focus', { focused: true });
    await expect.poll(events).toEqual(['native:resume', 'focus', 'native:resume', 'focus']);

    // The header re-reads the notification permission on window focus.
    await expect
      .poll(async () => (await host.calls('notification_permission')).length)
      .toBeGreaterThanOrEqual(permissionReads + 2);
  });
});
