import { join } from 'node:path';
import type { Page } from '@playwright/test';
import { WIDE } from '../harness/app.ts';
import type { FakeHostConfig } from '../harness/fake-host.ts';
import { expect, test } from '../harness/fixtures.ts';
import { OUT_DIR } from '../harness/paths.ts';
import { sideNav } from '../harness/ui.ts';

const OFFERED: FakeHostConfig = { update: { version: '1.0.12', body: 'Correções.' } };
const SIGNATURE_REFUSED: FakeHostConfig = {
  ...OFFERED,
  answers: { install_update: { error: 'The signature does not state the version it was signed for' } },
};

/** The version footer with its Update control. */
const footer = (page: Page) =>
  sideNav(page)
    .locator('div')
    .filter({ has: page.getByRole('note', { name: 'Versão do aplicativo' }) })
    .last();

async function commands(host: { calls(): Promise<Array<{ command: string }>> }, wanted: string[]): Promise<string[]> {
  return (await host.calls()).map((call) => call.command).filter((command) => wanted.includes(command));
}

const UPDATE_COMMANDS = ['check_update', 'install_update', 'release_update', 'restart_app'];

test.describe('update control', () => {
  test('offers the update, asks to confirm, installs it and restarts', async ({ openApp }) => {
    const { page, host } = await openApp({ viewport: WIDE, host: OFFERED });
    const nav = sideNav(page);
    const offer = nav.getByRole('button', { name: 'Atualizar para v1.0.12', exact: true });
    await expect(offer).toBeVisible();
    await footer(page).screenshot({ path: join(OUT_DIR, 'update-offer.png') });

    await offer.click();
    const confirm = nav.getByRole('alert');
    await expect(confirm.getByText('Salve seus rascunhos. O app será reiniciado.', { exact: true })).toBeVisible();
    await footer(page).screenshot({ path: join(OUT_DIR, 'update-confirm.png') });

    // "Agora não" keeps the offer and asks the host nothing.
    await confirm.getByRole('button', { name: 'Agora não', exact: true }).click();
    await offer.click();
    await nav.getByRole('button', { name: 'Instalar v1.0.12 e reiniciar', exact: true }).click();

    await expect.poll(() => commands(host, UPDATE_COMMANDS)).toEqual(['check_update', 'install_update', 'restart_app']);
    expect((await host.calls('install_update')).map((call) => call.args)).toEqual([{ handle: 1 }]);
  });

  test('shows the download link after a failed install and opens it in the system browser', async ({ openApp }) => {
    const { page, host } = await openApp({ viewport: WIDE, host: SIGNATURE_REFUSED });
    const nav = sideNav(page);
    await nav.getByRole('button', { name: 'Atualizar para v1.0.12', exact: true }).click();
    await nav.getByRole('button', { name: 'Instalar v1.0.12 e reiniciar', exact: true }).click();

    const line = nav.getByRole('status');
    await expect(line).toHaveText('Não foi possível atualizar. Tente novamente ou baixe no site.');
    await footer(page).screenshot({ path: join(OUT_DIR, 'update-error.png') });
    expect(await commands(host, UPDATE_COMMANDS)).toEqual(['check_update', 'install_update']);

    const link = line.getByRole('link', { name: 'baixe no site', exact: true });
    const href = (await link.getAttribute('href')) ?? '';
    const target = new URL(href);
    expect(target.protocol).toBe('https:');
    expect(target.pathname).toBe('/downloads');
    const before = page.url();
    await link.click();
    await expect
      .poll(async () => (await host.calls('open_external')).map((call) => call.args))
      .toEqual([{ url: href }]);
    expect(page.url()).toBe(before);
  });
});
