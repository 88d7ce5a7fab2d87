import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import type { PublicConfig } from '../api';
import { SessionContext, type SessionValue } from '../session';
import { SignInPage } from './sign-in-page';

interface Deferred {
  resolve(): void;
  reject(error: Error): void;
}

function renderPage(
  config: () => Promise<PublicConfig> = () => Promise.resolve({ signupEnabled: true }),
  sessionExpired = false,
) {
  const pending: Deferred[] = [];
  const attempt = () =>
    new Promise<Record<string, never>>((resolve, reject) => pending.push({ resolve: () => resolve({}), reject }));
  const session: SessionValue = {
    token: null,
    user: null,
    isAuthenticated: false,
    login: vi.fn(attempt),
    signup: vi.fn(attempt),
    logout: vi.fn(() => Promise.resolve()),
    isNewSignup: false,
    ackNewSignup: vi.fn(),
    sessionExpired,
  };
  render(
    <SessionContext value={session}>
      <SignInPage loadConfig={config} />
    </SessionContext>,
  );
  return { session, pending };
}

const field = (name: string) => screen.getByLabelText(name) as HTMLInputElement;
const submit = () => screen.getByRole('button', { name: /^(Entrar|Criar conta)$/ }) as HTMLButtonElement;
const signUpSwitch = () => screen.queryByRole('radio', { name: 'Criar conta' });

async function fill(values: Record<string, string>) {
  for (const [label, value] of Object.entries(values)) {
    await userEvent.clear(field(label));
    if (value !== '') await userEvent.type(field(label), value);
  }
}

describe('sign-in page', () => {
  it('presents the app beside the form, with the exact texts', async () => {
    renderPage();
    expect(screen.getByText('BEM-VINDO AO QUORVEL')).toBeTruthy();
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Aprenda um pouco. Avance todos os dias.');
    expect(
      screen.getByText(
        'Organize suas tarefas, estude no seu ritmo e acompanhe seu progresso. Um só lugar para transformar seus objetivos em prática.',
      ),
    ).toBeTruthy();
    expect(screen.getAllByRole('listitem').map((item) => item.textContent)).toEqual([
      'Tarefas organizadas',
      'Lição diária adaptativa',
      'Assistente no Telegram',
    ]);
    expect(screen.getByText('Entre para retomar suas tarefas e estudos.')).toBeTruthy();
    expect(screen.getByRole('link', { name: 'Verificar conexão do app' }).getAttribute('href')).toBe('#/native-check');
    await screen.findByRole('radio', { name: 'Criar conta' });
  });

  it('starts in sign-in mode with the e-mail focused and the current-password hint', async () => {
    renderPage();
    await screen.findByRole('radio', { name: 'Entrar' });
    expect(document.activeElement).toBe(field('Email'));
    expect(field('Email').placeholder).toMatch(/^\S+@\S+\.\S+$/);
    expect(field('Senha').placeholder).toBe('Sua senha');
    expect(field('Senha').autocomplete).toBe('current-password');
    expect(screen.queryByLabelText('Nome')).toBeNull();
    expect(submit().textContent).toBe('Entrar');
  });

  it.each<[string, () => Promise<PublicConfig>]>([
    ['sign-up is disabled', () => Promise.resolve({ signupEnabled: false })],
    ['the configuration request fails', () => Promise.reject(new Error('Failed to fetch'))],
  ])('shows only the sign-in form when %s', async (_case, config) => {
    const loadConfig = vi.fn(config);
    renderPage(loadConfig);
    await act(async () => {});
    expect(loadConfig).toHaveBeenCalledOnce();
    expect(signUpSwitch()).toBeNull();
    expect(screen.queryByRole('radio')).toBeNull();
    expect(screen.queryByLabelText('Nome')).toBeNull();
    expect(submit().textContent).toBe('Entrar');
  });

  it('gives "Nome" the focus after the switch, also when the browser focuses the radio after the change', async () => {
    renderPage();
    const toSignUp = await screen.findByRole('radio', { name: 'Criar conta' });
    // A click on a label: the click (and the change) first, then the browser focuses the radio.
    act(() => {
      toSignUp.click();
      toSignUp.focus();
    });
    await vi.waitFor(() => expect(document.activeElement).toBe(field('Nome')));
    const toSignIn = screen.getByRole('radio', { name: 'Entrar' });
    act(() => {
      toSignIn.click();
      toSignIn.focus();
    });
    await vi.waitFor(() => expect(document.activeElement).toBe(field('Email')));
  });

  it.each([
    ['after the service refused the session', true, ['Sua sessão expirou. Entre novamente.']],
    ['after a sign-out the user chose', false, []],
  ])('says why it is shown %s', async (_case, expired, notices) => {
    renderPage(() => Promise.resolve({ signupEnabled: false }), expired);
    await act(async () => {});
    expect(screen.queryAllByRole('status').map((notice) => notice.textContent)).toEqual(notices);
  });

  it('switches to sign-up: name first, new-password hint, and sends name, e-mail and password', async () => {
    const { session, pending } = renderPage();
    await userEvent.click(await screen.findByRole('radio', { name: 'Criar conta' }));
    expect(document.activeElement).toBe(field('Nome'));
    expect(field('Nome').placeholder).toBe('Seu nome');
    expect(field('Nome').required).toBe(true);
    expect(field('Senha').autocomplete).toBe('new-password');

    await fill({ Nome: ' Bia ', Email: 'bia@example.org ', Senha: 'segredo 123' });
    await userEvent.click(submit());
    expect(session.signup).toHaveBeenCalledWith('Bia', 'bia@example.org', 'segredo 123');
    expect(session.login).not.toHaveBeenCalled();
    await act(async () => pending[0]?.resolve());
  });

  it.each<[string, 'signin' | 'signup', Record<string, string>, boolean]>([
    ['sign-in with e-mail and password', 'signin', { Email: 'a@b.c', Senha: 'x' }, true],
    ['sign-in without password', 'signin', { Email: 'a@b.c', Senha: '' }, false],
    ['sign-in with a blank e-mail', 'signin', { Email: '   ', Senha: 'x' }, false],
    ['sign-up without name', 'signup', { Nome: '', Email: 'a@b.c', Senha: 'x' }, false],
    ['sign-up with everything', 'signup', { Nome: 'A', Email: 'a@b.c', Senha: 'x' }, true],
  ])('enables the button for %s: %s', async (_case, mode, values, enabled) => {
    renderPage();
    if (mode === 'signup') await userEvent.click(await screen.findByRole('radio', { name: 'Criar conta' }));
    await fill(values);
    expect(submit().disabled).toBe(!enabled);
  });

  it('shows a spinner and stays disabled while busy, then the failure in the error box', async () => {
    const { session, pending } = renderPage();
    await fill({ Email: 'ana@example.org', Senha: 'errada' });
    await userEvent.click(submit());
    expect(session.login).toHaveBeenCalledWith('ana@example.org', 'errada');
    expect(submit().disabled).toBe(true);
    expect(submit().querySelector('svg')).not.toBeNull();
    await act(async () => pending[0]?.reject(new Error('E-mail ou senha incorretos.')));
    expect(screen.getByRole('alert').textContent).toBe('E-mail ou senha incorretos.');
    expect(submit().disabled).toBe(false);
    expect(submit().querySelector('svg')).toBeNull();

    // A new attempt clears the error first; a failure without a message gets the fallback.
    await userEvent.click(submit());
    expect(screen.queryByRole('alert')).toBeNull();
    await act(async () => pending[1]?.reject(new Error('')));
    expect(screen.getByRole('alert').textContent).toBe('Falha na autenticação');

    // Switching the mode clears the error too.
    await userEvent.click(await screen.findByRole('radio', { name: 'Criar conta' }));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('reveals and hides the password with the eye button', async () => {
    renderPage();
    expect(field('Senha').type).toBe('password');
    await userEvent.click(screen.getByRole('button', { name: 'Mostrar senha' }));
    expect(field('Senha').type).toBe('text');
    await userEvent.click(screen.getByRole('button', { name: 'Esconder senha' }));
    expect(field('Senha').type).toBe('password');
  });
});
