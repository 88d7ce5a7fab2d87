import type { Page } from '@playwright/test';
import { NARROW, WIDE } from '../harness/app.ts';
import { expect, test } from '../harness/fixtures.ts';
import type { DemoService } from '../harness/service.ts';
import {
  configAnswered,
  emailField,
  expectedVersionText,
  modeSwitch,
  nameField,
  passwordField,
  RESTORE_FAILED,
  sideNav,
  signIn,
  signInHeading,
  signUp,
  submitButton,
  versionFooter,
} from '../harness/ui.ts';

const DEMO = { email: 'demo@quorvel.app', password: 'quorvel-demo' };
const SIGNED_OUT = { session: null };
const SESSION_EXPIRED = 'Sua sessão expirou. Entre novamente.';
const LOGOUT_NOT_SAVED =
  'Você saiu do app, mas não foi possível apagar a sessão salva no aparelho. Tente sair novamente.';

interface StoredSession {
  token: string;
  user: { user_id: string; email: string; name: string };
}

async function stored(read: () => Promise<string | null>): Promise<StoredSession | null> {
  const text = await read();
  return text === null ? null : (JSON.parse(text) as StoredSession);
}

/** Asks the service who a token belongs to. */
async function tokenOwner(service: DemoService, token: string): Promise<number | string> {
  const res = await fetch(`${service.apiBase}/auth/me`, { headers: { authorization: `Bearer ${token}` } });
  return res.ok ? ((await res.json()) as { email: string }).email : res.status;
}

const restoreMessage = (page: Page) => page.getByRole('alert').filter({ hasText: RESTORE_FAILED });
const formError = (page: Page) => page.locator('form').getByRole('alert');

test.describe('sign-in page', () => {
  for (const [name, viewport] of [
    ['wide', WIDE],
    ['narrow', NARROW],
  ] as const) {
    test(`shows the exact texts beside the form (${name} window)`, async ({ openApp, stack }) => {
      const { page, screenshot } = await openApp({ viewport, host: SIGNED_OUT });
      await expect(signInHeading(page)).toBeVisible();
      for (const text of [
        'Quorvel',
        'BEM-VINDO AO QUORVEL',
        'Organize suas tarefas, estude no seu ritmo e acompanhe seu progresso. Um só lugar para transformar seus objetivos em prática.',
        'Tarefas organizadas',
        'Lição diária adaptativa',
        'Assistente no Telegram',
        'Entre para retomar suas tarefas e estudos.',
      ]) {
        await expect(page.getByText(text, { exact: true }), `shows ${text}`).toBeVisible();
      }
      const check = page.getByRole('link', { name: 'Verificar conexão do app', exact: true });
      await expect(check).toHaveAttribute('href', '#/native-check');
      await expect(modeSwitch(page, 'Criar conta')).toBeVisible();
      await expect(passwordField(page)).toHaveAttribute('placeholder', 'Sua senha');
      await expect(emailField(page)).toBeFocused();
      const footer = versionFooter(page);
      await expect(footer).toHaveText(expectedVersionText(stack.buildInfo));
      await screenshot(`sign-in-${name}`);

      // The version footer and the form do not overlap.
      const form = await page.locator('form').boundingBox();
      const foot = await footer.boundingBox();
      expect(form && foot && foot.y >= form.y + form.height, 'footer below the form').toBe(true);

      await modeSwitch(page, 'Criar conta').check();
      await expect(nameField(page)).toBeVisible();
      await screenshot(`sign-up-${name}`);
    });
  }

  test('signs up, signs out and signs in again, keeping the session in the vault only while signed in', async ({
    openApp,
    service,
  }) => {
    const { page, host } = await openApp({ viewport: WIDE, host: SIGNED_OUT });
    await expect(signInHeading(page)).toBeVisible();
    await signUp(page, 'Bruna Lima', 'Bruna@Example.com', 'senha-da-bruna');
    await expect(sideNav(page)).toBeVisible();
    // A new account is greeted by the first-run dialog; the page behind it waits until it is closed.
    await page
      .getByRole('dialog', { name: 'Você foi escolhido como jogador.' })
      .getByRole('button', { name: 'Pular' })
      .click();
    await expect(page.getByText('Bruna', { exact: true }), 'user chip shows the first name').toBeVisible();

    const first = await stored(() => host.vault());
    expect(first, 'the session was saved').not.toBeNull();
    expect({ email: first!.user.email, name: first!.user.name }).toEqual({
      email: 'bruna@example.com',
      name: 'Bruna Lima',
    });
    expect(await tokenOwner(service, first!.token)).toBe('bruna@example.com');

    await sideNav(page).getByRole('button', { name: 'Sair', exact: true }).click();
    await expect(signInHeading(page)).toBeVisible();
    await expect.poll(() => host.vault()).toBeNull();
    expect(
      (await host.calls('schedule_focus')).some((call) => call.args.deadline === null),
      'sign-out disarms the focus alert',
    ).toBe(true);

    // Back in sign-in mode, with the new account's credentials.
    await expect(nameField(page)).toHaveCount(0);
    await signIn(page, 'bruna@example.com', 'senha-da-bruna');
    await expect(sideNav(page)).toBeVisible();
    const second = await stored(() => host.vault());
    expect(second?.user.user_id).toBe(first!.user.user_id);
    expect(second?.token).not.toBe(first!.token);
  });

  test('comes back signed in after a restart, without typing', async ({ openApp }) => {
    const { page } = await openApp({ viewport: WIDE, host: SIGNED_OUT });
    await expect(signInHeading(page)).toBeVisible();
    await signIn(page, DEMO.email, DEMO.password);
    await expect(sideNav(page)).toBeVisible();
    await page.reload();
    await expect(sideNav(page)).toBeVisible();
    await expect(page.getByText('Demo', { exact: true })).toBeVisible();
    await expect(signInHeading(page)).toHaveCount(0);
  });

  const refusals: Array<[string, (page: Page) => Promise<void>, string]> = [
    ['a wrong password', (page) => signIn(page, DEMO.email, 'senha-errada'), 'E-mail ou senha incorretos.'],
    [
      'a taken e-mail',
      (page) => signUp(page, 'Outra Demo', DEMO.email, 'outra-senha-123'),
      'Este e-mail já está cadastrado.',
    ],
    [
      'a short password',
      (page) => signUp(page, 'Caio', 'caio@example.com', '1234567'),
      'A senha deve ter pelo menos 8 caracteres.',
    ],
    [
      'an invalid e-mail and a short password',
      (page) => signUp(page, 'Caio', 'caio@', 'curta'),
      'Informe um e-mail válido.; A senha deve ter pelo menos 8 caracteres.',
    ],
  ];
  for (const [name, attempt, message] of refusals) {
    test(`shows the service's message for ${name}`, async ({ openApp }) => {
      const { page, host, screenshot } = await openApp({ viewport: NARROW, host: SIGNED_OUT });
      await expect(modeSwitch(page, 'Criar conta')).toBeVisible();
      await attempt(page);
      await expect(formError(page)).toHaveText(message);
      await expect(sideNav(page)).toHaveCount(0);
      expect(await host.vault()).toBeNull();
      if (name === 'a wrong password') await screenshot('sign-in-error-narrow');
    });
  }

  const noSignUp: Array<[string, (service: DemoService) => Promise<void>]> = [
    ['sign-up is disabled', (service) => service.setConfig({ signup_enabled: false })],
    ['the configuration request fails', (service) => service.fail({ path: '/api/v1/auth/config', status: 503 })],
  ];
  for (const [name, arrange] of noSignUp) {
    test(`offers only the sign-in form when ${name}`, async ({ openApp, service }) => {
      await arrange(service);
      const { page } = await openApp({ viewport: WIDE, host: SIGNED_OUT });
      await expect(signInHeading(page)).toBeVisible();
      await configAnswered(page);
      await expect(page.getByRole('radio')).toHaveCount(0);
      await expect(nameField(page)).toHaveCount(0);
      await expect(submitButton(page, 'Criar conta')).toHaveCount(0);
      await signIn(page, DEMO.email, DEMO.password);
      await expect(sideNav(page)).toBeVisible();
    });
  }

  test('switching to Criar conta puts the focus in Nome, and back to Entrar in Email', async ({ openApp }) => {
    const { page } = await openApp({ viewport: WIDE, host: SIGNED_OUT });
    // A real pointer click on the switch, as the user makes it.
    await modeSwitch(page, 'Criar conta').click();
    await expect(nameField(page)).toBeFocused();
    await modeSwitch(page, 'Entrar').click();
    await expect(emailField(page)).toBeFocused();

    // From the keyboard: the arrow moves the focus to the next radio and checks it.
    await modeSwitch(page, 'Entrar').focus();
    await page.keyboard.press('ArrowRight');
    await expect(modeSwitch(page, 'Criar conta')).toBeChecked();
    await expect(nameField(page)).toBeFocused();
  });

  test("keeps the button disabled until e-mail and password are there, and toggles the password's visibility", async ({
    openApp,
  }) => {
    const { page } = await openApp({ viewport: WIDE, host: SIGNED_OUT });
    const submit = submitButton(page, 'Entrar');
    await expect(submit).toBeDisabled();
    await emailField(page).fill(DEMO.email);
    await expect(submit).toBeDisabled();
    await passwordField(page).fill(DEMO.password);
    await expect(submit).toBeEnabled();

    await expect(passwordField(page)).toHaveAttribute('type', 'password');
    await page.getByRole('button', { name: 'Mostrar senha', exact: true }).click();
    await expect(passwordField(page)).toHaveAttribute('type', 'text');
    await page.getByRole('button', { name: 'Esconder senha', exact: true }).click();
    await expect(passwordField(page)).toHaveAttribute('type', 'password');
  });
});

test.describe('stored session', () => {
  test('restores the session kept in the vault into the shell', async ({ openApp }) => {
    const { page, host } = await openApp({ viewport: WIDE });
    await expect(sideNav(page)).toBeVisible();
    await expect(page.getByText('Ana', { exact: true })).toBeVisible();
    expect(await host.calls('read_session')).toHaveLength(1);
    await expect(restoreMessage(page)).toHaveCount(0);
  });

  test('says it could not restore when the vault is unavailable, and Limpar sessão clears it', async ({ openApp }) => {
    const { page, host, screenshot } = await openApp({
      viewport: WIDE,
      host: { answers: { read_session: { error: 'Credential store unavailable' } } },
    });
    await expect(restoreMessage(page)).toBeVisible();
    await expect(signInHeading(page)).toBeVisible();
    await screenshot('restore-failed');
    await restoreMessage(page).getByRole('button', { name: 'Limpar sessão', exact: true }).click();
    await expect(restoreMessage(page)).toHaveCount(0);
    expect(await host.calls('delete_session')).toHaveLength(1);
    await expect(signInHeading(page)).toBeVisible();
  });

  test('shows the restore message for a stored session without a user id', async ({ openApp }) => {
    const { page } = await openApp({
      viewport: WIDE,
      host: { answers: { read_session: { value: JSON.stringify({ token: 't', user: { email: 'a@b.c' } }) } } },
    });
    await expect(restoreMessage(page)).toBeVisible();
    await expect(signInHeading(page)).toBeVisible();
  });

  test('signs out in memory when the vault cannot delete, and says the saved session stayed', async ({ openApp }) => {
    const { page, host } = await openApp({
      viewport: WIDE,
      host: { answers: { delete_session: { error: 'Credential store unavailable' } } },
    });
    await sideNav(page).getByRole('button', { name: 'Sair', exact: true }).click();
    await expect(signInHeading(page)).toBeVisible();
    await expect(page.getByRole('alert').filter({ hasText: LOGOUT_NOT_SAVED })).toBeVisible();
    // Once the vault works again, Limpar sessão finishes the job.
    await host.setAnswer('delete_session', null);
    await page.getByRole('button', { name: 'Limpar sessão', exact: true }).click();
    await expect(page.getByRole('alert')).toHaveCount(0);
    await expect.poll(() => host.vault()).toBeNull();
  });

  test('signs out once on an auth:unauthorized event with status 401, and ignores other statuses', async ({
    openApp,
  }) => {
    const { page, host } = await openApp({ viewport: WIDE });
    await expect(sideNav(page)).toBeVisible();
    const raise = (status: number) =>
      page.evaluate(
        (s) => window.dispatchEvent(new CustomEvent('auth:unauthorized', { detail: { status: s } })),
        status,
      );
    await raise(403);
    await page.waitForTimeout(200);
    await expect(sideNav(page)).toHaveCount(1);
    expect(await host.calls('delete_session')).toHaveLength(0);

    await raise(401);
    await expect(signInHeading(page)).toBeVisible();
    await expect.poll(async () => (await host.calls('delete_session')).length).toBe(1);
    expect(await host.vault()).toBeNull();
  });

  test('tells the user the session expired when the service refuses it, and says nothing after Sair', async ({
    openApp,
    service,
  }) => {
    const { page } = await openApp({ viewport: WIDE, path: '/#/notes' });
    await expect(sideNav(page)).toBeVisible();
    // The service forgets every session: the next request, or the events stream, is refused.
    await service.reset();
    await service.dropStreams();
    await expect(signInHeading(page)).toBeVisible();
    await expect(page.getByRole('status').filter({ hasText: SESSION_EXPIRED })).toBeVisible();

    await signIn(page, DEMO.email, DEMO.password);
    await expect(sideNav(page)).toBeVisible();
    await sideNav(page).getByRole('button', { name: 'Sair', exact: true }).click();
    await expect(signInHeading(page)).toBeVisible();
    await configAnswered(page);
    await expect(page.getByText(SESSION_EXPIRED)).toHaveCount(0);
  });
});
