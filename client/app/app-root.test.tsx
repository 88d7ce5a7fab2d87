import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { inMemoryVault, installFakeHost, type FakeHost } from '../core/host/testing/fake-host';
import { setSessionSource } from '../core/api';
import { RESTORE_FAILED, SESSION_EXPIRED, SessionProvider } from '../core/session';
import { createSessionService } from '../core/session/session-service';
import { createFakeService, json, type FakeService } from '../core/session/testing/fake-service';
import { createFakeStreams, type FakeStreams } from '../core/live/testing';
import { RestoringScreen } from '../core/shell';
import { CHUNK_RELOAD_KEY } from '../core/shell/chunk-guard';
import { AppRoot } from './app-root';

const STORED = JSON.stringify({ token: 't-1', user: { user_id: 'u-1', email: 'ana@example.org', name: 'Ana Souza' } });
const DEMO_BOARD = {
  can_finalize_sprint: false,
  columns: [
    {
      id: 'l-todo',
      name: 'To Do',
      cards: [
        { id: 'c-1', title: 'Ler' },
        { id: 'c-2', title: 'Revisar' },
      ],
    },
    { id: 'l-done', name: 'Done', cards: [{ id: 'c-3', title: 'Pronto' }] },
  ],
};
const SIGN_IN_HEADING = 'Aprenda um pouco. Avance todos os dias.';

let host: FakeHost | undefined;
let streams: FakeStreams;
beforeEach(() => {
  // The signed-in root opens the events stream; here it opens a scripted one.
  streams = createFakeStreams();
  // Called with `new`, it gives the scripted stream.
  vi.stubGlobal('EventSource', function openStream(url: string) {
    return streams.open(url);
  });
});
afterEach(() => {
  host?.uninstall();
  host = undefined;
  vi.unstubAllGlobals();
  window.localStorage.clear();
});

/** The service's /auth endpoints, with the demo account. */
function stubService(): FakeService {
  const service = createFakeService({
    'GET /auth/config': () => json(200, { signup_enabled: true }),
    'GET /admin/access': () => json(200, { capabilities: [] }),
    'GET /board': () => json(200, DEMO_BOARD),
    'GET /study/review/stats': () => json(200, { due_today: 3, total: 8 }),
    'GET /paper-reviews': () => json(200, []),
    'GET /notes': () => json(200, []),
    'GET /notes/tags': () => json(200, { tags: [] }),
    'POST /auth/login': (body) =>
      (body as { password?: string }).password === 'segredo123'
        ? json(200, { token: 't-2', user_id: 'u-2', email: 'bia@example.org', name: 'Bia Lima' })
        : json(401, { detail: 'E-mail ou senha incorretos.' }),
  });
  vi.stubGlobal('fetch', service.fetch);
  return service;
}

/** A host whose vault keeps the session text in memory, like the real one keeps it in the secret store. */
function hostWithVault(initial: string | null, read?: () => string | null): { vault: () => string | null } {
  const vault = inMemoryVault(initial);
  host = installFakeHost({
    ...vault.handlers,
    ...(read ? { read_session: read } : {}),
    schedule_focus: () => null,
    notification_permission: () => 'granted',
  });
  return { vault: vault.stored };
}

/** Starts the app root as boot does: the session provider, its restoring screen, the request helper's session. */
function startApp(hash: string) {
  window.location.hash = hash;
  const session = createSessionService();
  setSessionSource({ token: session.currentToken, userId: session.currentUserId });
  render(
    <SessionProvider service={session} fallback={<RestoringScreen />}>
      <AppRoot />
    </SessionProvider>,
  );
}

// A page module is loaded on first show; on a busy machine its first transform takes a while.
const PAGE_LOAD = { timeout: 10_000 };

const signInPage = () => screen.findByRole('heading', { name: SIGN_IN_HEADING });

describe('app root', () => {
  it('shows the shell with the page from the fragment once the stored session is restored', async () => {
    stubService();
    hostWithVault(STORED);
    startApp('#/papers/c-1?x=1');
    expect(screen.getByRole('status').textContent).toBe('Restaurando sua sessão...');

    const nav = await screen.findByRole('navigation', { name: 'Navegação principal' });
    expect(within(nav).getByRole('link', { name: 'Paper Review' }).getAttribute('aria-current')).toBe('page');
    expect(within(nav).queryByRole('link', { name: 'Console' })).toBeNull();
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Paper Review');
    expect(await screen.findByText('Sua biblioteca (0)', {}, PAGE_LOAD)).toBeTruthy();
    expect(document.title).toBe('Paper Review: Quorvel');
    expect(screen.getByText('Ana')).toBeTruthy();

    await userEvent.click(within(nav).getByRole('link', { name: 'Notas' }));
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Notas');
    expect(window.location.hash).toBe('#/notes');
    expect(document.title).toBe('Notas: Quorvel');
  });

  it.each<[string, () => ReturnType<typeof json> | 'network-error', boolean]>([
    ['lists Console when the service grants a capability', () => json(200, { capabilities: ['clientes'] }), true],
    ['hides Console for an empty capability list', () => json(200, { capabilities: [] }), false],
    ['hides Console when the check fails', () => json(500, { detail: 'x' }), false],
    ['hides Console when the service is unreachable', () => 'network-error', false],
  ])('%s', async (_case, answer, shown) => {
    const service = stubService();
    let answered = false;
    service.route('GET /admin/access', () => {
      answered = true;
      return answer();
    });
    hostWithVault(STORED);
    startApp('#/notes');
    const nav = await screen.findByRole('navigation', { name: 'Navegação principal' });
    await vi.waitFor(() => expect(answered).toBe(true));
    if (shown) await within(nav).findByRole('link', { name: 'Console' });
    else {
      await new Promise((resolve) => setTimeout(resolve, 20));
      expect(within(nav).queryByRole('link', { name: 'Console' })).toBeNull();
    }
  });

  it('lists every page in its navigation group, the console last', async () => {
    const service = stubService();
    service.route('GET /admin/access', (_body, headers) =>
      headers.get('authorization') === 'Bearer t-1' ? json(200, { capabilities: ['clientes'] }) : json(401, {}),
    );
    hostWithVault(STORED);
    startApp('#/game');
    const nav = await screen.findByRole('navigation', { name: 'Navegação principal' });
    await within(nav).findByRole('link', { name: 'Console' });
    const groups = [...nav.querySelectorAll('.qv-nav-group')].map((group) => [
      group.querySelector('.qv-nav-caption')?.textContent,
      [...group.querySelectorAll('a')].map((link) => link.querySelector('span')?.textContent),
    ]);
    expect(groups).toEqual([
      ['ROTINA', ['Hoje', 'Tarefas', 'Assistente']],
      ['APRENDIZADO', ['Estudo', 'Paper Review', 'Objetivos']],
      ['ARQUIVO', ['Notas', 'Sobre você', 'Progresso', 'Integrações']],
      ['ADMINISTRAÇÃO', ['Console']],
    ]);
    // "Hoje" draws its own header; the others get the shell's.
    expect((await screen.findByRole('heading', { level: 1 }, PAGE_LOAD)).textContent).toMatch(
      /^(Bom dia|Boa tarde|Boa noite)\.$/,
    );
    await userEvent.click(within(nav).getByRole('link', { name: 'Paper Review' }));
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Paper Review');
    expect(document.title).toBe('Paper Review: Quorvel');
  });

  it.each<[string, (streams: FakeStreams) => void, ((service: FakeService) => void) | null]>([
    [
      'a request is answered 401',
      () => undefined,
      (service) => service.route('GET /admin/access', () => json(401, {})),
    ],
    ['the events stream revokes the session', (open) => open.last().fire('auth-expired'), null],
  ])('tells the user the session expired when %s', async (_case, revoke, answer401) => {
    const service = stubService();
    answer401?.(service);
    hostWithVault(STORED);
    startApp('#/notes');
    await screen.findByRole('navigation', { name: 'Navegação principal' }).catch(() => undefined);
    act(() => revoke(streams));
    await signInPage();
    expect((await screen.findByRole('status')).textContent).toBe(SESSION_EXPIRED);
  });

  it('starts on the sign-in page with the version footer when nothing is stored', async () => {
    stubService();
    hostWithVault(null);
    startApp('#/board');
    await signInPage();
    expect(screen.getByRole('note', { name: 'Versão do aplicativo' }).textContent).toMatch(/^v\d+\.\d+\.\d+ · .+ · /);
    expect(screen.queryByRole('navigation')).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('cannot restore without a host, and says so above the sign-in page', async () => {
    stubService();
    startApp('#/board');
    await signInPage();
    expect(screen.getByRole('alert').textContent).toContain(RESTORE_FAILED);
    expect(screen.queryByRole('navigation')).toBeNull();
  });

  it.each<[string, () => string | null]>([
    [
      'the vault is unavailable',
      () => {
        throw new Error('Credential store unavailable');
      },
    ],
    ['the stored session has no user id', () => JSON.stringify({ token: 't', user: { email: 'a@b.c' } })],
  ])('shows the restore message above the sign-in page when %s; "Limpar sessão" clears it', async (_case, read) => {
    stubService();
    hostWithVault(STORED, read);
    startApp('#/game');
    await signInPage();
    const message = screen.getByRole('alert');
    expect(message.textContent).toContain(RESTORE_FAILED);
    await userEvent.click(within(message).getByRole('button', { name: 'Limpar sessão' }));
    await vi.waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
    expect(host?.calls.map((call) => call.command)).toContain('delete_session');
  });

  it('signs in through the form into the shell, saving the session, and "Sair" signs out again', async () => {
    const service = stubService();
    const { vault } = hostWithVault(null);
    window.localStorage.setItem('cacada_ativa_v1', '{"cardId":"c-1"}');
    window.localStorage.setItem('onboarding_done_v1:u-2', '1');
    startApp('#/papers');
    await signInPage();

    await userEvent.type(screen.getByLabelText('Email'), 'bia@example.org');
    await userEvent.type(screen.getByLabelText('Senha'), 'errada');
    await userEvent.click(screen.getByRole('button', { name: 'Entrar' }));
    expect((await screen.findByRole('alert')).textContent).toBe('E-mail ou senha incorretos.');

    await userEvent.clear(screen.getByLabelText('Senha'));
    await userEvent.type(screen.getByLabelText('Senha'), 'segredo123');
    await userEvent.click(screen.getByRole('button', { name: 'Entrar' }));
    const nav = await screen.findByRole('navigation', { name: 'Navegação principal' });
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Paper Review');
    expect(screen.getByText('Bia')).toBeTruthy();
    expect(JSON.parse(vault() ?? 'null')).toEqual({
      token: 't-2',
      user: { user_id: 'u-2', email: 'bia@example.org', name: 'Bia Lima' },
    });
    // Signed in, the root asks once whether the console is open to this user.
    // Signed in, the navigation counts the open cards (2: the Done column does not count).
    expect(await within(nav).findByRole('link', { name: 'Tarefas (2 abertas)' })).toBeTruthy();
    // And the review items due today beside "Estudo".
    expect(await within(nav).findByRole('link', { name: 'Estudo (3 revisões para hoje)' })).toBeTruthy();
    await vi.waitFor(() => {
      const routes = service.requests.map((request) => request.route);
      expect(routes.slice(0, 3)).toEqual(['GET /auth/config', 'POST /auth/login', 'POST /auth/login']);
      expect(routes.slice(3).sort()).toEqual([
        'GET /admin/access',
        'GET /board',
        'GET /paper-reviews',
        'GET /study/review/stats',
      ]);
    });

    await userEvent.click(within(nav).getByRole('button', { name: 'Sair' }));
    await signInPage();
    // A sign-out the user chose needs no word.
    expect(screen.queryByText(SESSION_EXPIRED)).toBeNull();
    await vi.waitFor(() => expect(vault()).toBeNull());
    expect(host?.calls).toContainEqual({ command: 'schedule_focus', args: { deadline: null } });
    // The account's local data went with it; unrelated keys stay.
    expect(window.localStorage.getItem('cacada_ativa_v1')).toBeNull();
    expect(window.localStorage.getItem('notes_user')).toBeNull();
    expect(window.localStorage.getItem('onboarding_done_v1:u-2')).toBe('1');
  });

  it('shows the connection check without a session', async () => {
    startApp('#native-check');
    expect(await screen.findByRole('heading', { name: 'Prova técnica do Quorvel' })).toBeTruthy();
    // The title follows the route in an effect, which may run after the first paint.
    await vi.waitFor(() => expect(document.title).toBe('Hoje: Quorvel'));
  });

  it('forgets an earlier module reload when it mounts', async () => {
    stubService();
    window.sessionStorage.setItem(CHUNK_RELOAD_KEY, '1700000000000');
    startApp('#/game');
    await signInPage();
    // The root clears it in an effect, which may run just after the page is painted.
    await vi.waitFor(() => expect(window.sessionStorage.getItem(CHUNK_RELOAD_KEY)).toBeNull());
  });
});
