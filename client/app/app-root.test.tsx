import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeHost, type FakeHost } from '../core/host/testing/fake-host';
import { SessionProvider } from '../core/session';
import { CHUNK_RELOAD_KEY } from '../core/shell/chunk-guard';
import { AppRoot } from './app-root';

const STORED = JSON.stringify({ token: 't-1', user: { user_id: 'u-1', email: 'ana@example.org', name: 'Ana Souza' } });
const NOT_AVAILABLE = 'Esta página ainda não está disponível nesta versão.';

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

function startApp(hash: string, readSession?: () => string | null) {
  window.location.hash = hash;
  if (readSession) host = installFakeHost({ read_session: readSession, notification_permission: () => 'granted' });
  render(
    <SessionProvider>
      <AppRoot />
    </SessionProvider>,
  );
}

describe('app root', () => {
  it('shows the shell with the page from the fragment once the stored session is restored', async () => {
    startApp('#/board/c-1?x=1', () => STORED);
    expect(screen.getByRole('status').textContent).toBe('Restaurando sua sessão...');

    const nav = await screen.findByRole('navigation', { name: 'Navegação principal' });
    expect(within(nav).getByRole('link', { name: 'Tarefas' }).getAttribute('aria-current')).toBe('page');
    expect(within(nav).queryByRole('link', { name: 'Console' })).toBeNull();
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Tarefas');
    expect(await screen.findByText(NOT_AVAILABLE)).toBeTruthy();
    expect(document.title).toBe('Tarefas: Quorvel');
    expect(screen.getByText('Ana')).toBeTruthy();

    await userEvent.click(within(nav).getByRole('link', { name: 'Notas' }));
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Notas');
    expect(window.location.hash).toBe('#/notes');
    expect(document.title).toBe('Notas: Quorvel');
  });

  it.each<[string, (() => string | null) | undefined]>([
    ['there is no host', undefined],
    ['nothing is stored', () => null],
    ['the vault fails', () => {
      throw new Error('Credential store unavailable');
    }],
    ['the stored session has no user id', () => JSON.stringify({ token: 't', user: { email: 'a@b.c' } })],
  ])('starts signed out when %s', async (_case, readSession) => {
    startApp('#/board', readSession);
    expect(await screen.findByText('A entrada na conta ainda não está disponível nesta versão.')).toBeTruthy();
    expect(screen.getByRole('note', { name: 'Versão do aplicativo' }).textContent).toMatch(/^v\d+\.\d+\.\d+ · .+ · /);
    expect(screen.queryByRole('navigation')).toBeNull();
  });

  it('shows the connection check without a session', async () => {
    startApp('#native-check');
    expect(await screen.findByRole('heading', { name: 'Prova técnica do Quorvel' })).toBeTruthy();
    expect(document.title).toBe('Hoje: Quorvel');
  });

  it('signs out with "Sair"', async () => {
    startApp('#/game', () => STORED);
    await userEvent.click(await screen.findByRole('button', { name: 'Sair' }));
    expect(screen.getByText('A entrada na conta ainda não está disponível nesta versão.')).toBeTruthy();
  });

  it('forgets an earlier module reload when it mounts', async () => {
    window.sessionStorage.setItem(CHUNK_RELOAD_KEY, '1700000000000');
    startApp('#/game');
    await screen.findByText('A entrada na conta ainda não está disponível nesta versão.');
    expect(window.sessionStorage.getItem(CHUNK_RELOAD_KEY)).toBeNull();
  });
});
