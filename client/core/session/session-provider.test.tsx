import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '../host/testing/fake-host';
import { createApiClient } from '../api';
import { cancelFocusAlert, HostError, type HostErrorCode } from '../host';
import { createAppStorage, createMemoryStorage } from '../storage';
import { createAuthApi } from './auth-api';
import { INVALID_SESSION, type Session } from './session';
import { useSession } from './session-context';
import { LOGOUT_NOT_SAVED, RESTORE_FAILED, SessionProvider } from './session-provider';
import { createSessionService } from './session-service';
import { createFakeBackend, flush } from './testing/fake-backend';
import { createFakeService, json } from './testing/fake-service';

const ana: Session = { token: 't-ana', user: { user_id: 'u-ana', email: 'ana@example.org', name: 'Ana' } };
const answer = { token: 't-bia', user_id: 'u-bia', email: 'bia@example.org', name: 'Bia' };

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

/** Shows what the provider exposes and offers its actions. */
function Probe() {
  const session = useSession();
  return (
    <div>
      <p data-testid="who">{session.isAuthenticated ? `${session.user?.name} ${session.token}` : 'ninguém'}</p>
      <p data-testid="new">{String(session.isNewSignup)}</p>
      <p data-testid="expired">{String(session.sessionExpired)}</p>
      <button type="button" onClick={() => void session.login('bia@example.org', 'segredo123').catch(() => {})}>
        login
      </button>
      <button type="button" onClick={() => void session.signup('Bia', 'bia@example.org', 'segredo123').catch(() => {})}>
        signup
      </button>
      <button type="button" onClick={() => void session.logout()}>
        logout
      </button>
      <button type="button" onClick={session.ackNewSignup}>
        ack
      </button>
    </div>
  );
}

function start(options: { cancelAlert?: () => Promise<void> } = {}) {
  const backend = createFakeBackend();
  const service = createSessionService({ backend, storage: createAppStorage(createMemoryStorage) });
  const api = createFakeService({
    'POST /auth/login': () => json(200, answer),
    'POST /auth/signup': () => json(201, answer),
  });
  const cancelAlert = vi.fn(options.cancelAlert ?? (() => Promise.resolve()));
  render(
    <SessionProvider
      service={service}
      auth={createAuthApi({ api: createApiClient({ baseUrl: 'http://s/api/v1', fetch: api.fetch }) })}
      cancelAlert={cancelAlert}
      fallback={<p role="status">lendo</p>}
    >
      <Probe />
    </SessionProvider>,
  );
  return { backend, service, cancelAlert };
}

const who = () => screen.getByTestId('who').textContent;
const expired = () => screen.getByTestId('expired').textContent;
const unauthorized = (detail: unknown) =>
  act(() => {
    window.dispatchEvent(new CustomEvent('auth:unauthorized', { detail }));
  });

describe('session provider', () => {
  it('shows only its fallback until the stored session is read', async () => {
    const { backend } = start();
    expect(screen.getByRole('status').textContent).toBe('lendo');
    expect(screen.queryByTestId('who')).toBeNull();
    await act(() => backend.settle('read', ana));
    expect(who()).toBe('Ana t-ana');
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('stays signed out when a 401 signs out while the start-up read is still running', async () => {
    const { backend } = start();
    await flush();
    await unauthorized({ status: 401 });
    await act(() => backend.settle('read', ana));
    await act(() => backend.settle('forget'));
    expect(who()).toBe('ninguém');
  });

  it.each([['Credential store unavailable'], [INVALID_SESSION]])(
    'shows the restore message when the start-up read fails with %s, and "Limpar sessão" signs out',
    async (failure) => {
      const { backend } = start();
      await act(() => backend.fail('read', failure));
      expect(screen.getByRole('alert').textContent).toContain(RESTORE_FAILED);
      expect(who()).toBe('ninguém');

      await userEvent.click(screen.getByRole('button', { name: 'Limpar sessão' }));
      await act(() => backend.settle('forget'));
      expect(screen.queryByRole('alert')).toBeNull();
    },
  );

  it('signs out in memory when the vault cannot delete, and says the saved session stayed', async () => {
    const { backend } = start();
    await act(() => backend.settle('read', ana));
    await userEvent.click(screen.getByRole('button', { name: 'logout' }));
    expect(who()).toBe('ninguém');
    await act(() => backend.fail('forget', 'Could not remove session'));
    expect(screen.getByRole('alert').textContent).toContain(LOGOUT_NOT_SAVED);

    // Signing in again clears the message.
    await userEvent.click(screen.getByRole('button', { name: 'login' }));
    await act(() => backend.settle('save'));
    expect(who()).toBe('Bia t-bia');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it.each<[string, unknown, number]>([
    ['status 401', { status: 401 }, 1],
    ['status 403', { status: 403 }, 0],
    ['status 500', { status: 500 }, 0],
    ['status "401" as text', { status: '401' }, 0],
    ['no detail', null, 0],
  ])('auth:unauthorized with %s signs out %i time(s)', async (_case, detail, signOuts) => {
    const { backend, cancelAlert } = start();
    await act(() => backend.settle('read', ana));
    await unauthorized(detail);
    await flush();
    expect(backend.log.filter((operation) => operation === 'forget')).toHaveLength(signOuts);
    expect(cancelAlert).toHaveBeenCalledTimes(signOuts);
    expect(who()).toBe(signOuts ? 'ninguém' : 'Ana t-ana');
  });

  it('signs out once for a burst of 401s, and again after the next sign-in', async () => {
    const { backend } = start();
    await act(() => backend.settle('read', ana));
    const forgets = () => backend.log.filter((operation) => operation === 'forget').length;
    await unauthorized({ status: 401 });
    await unauthorized({ status: 401 });
    await act(() => backend.settle('forget'));
    await unauthorized({ status: 401 });
    await flush();
    expect(forgets()).toBe(1);

    await userEvent.click(screen.getByRole('button', { name: 'login' }));
    await act(() => backend.settle('save'));
    expect(who()).toBe('Bia t-bia');
    await unauthorized({ status: 401 });
    await flush();
    expect(forgets()).toBe(2);
    expect(who()).toBe('ninguém');
  });

  it('remembers that the service ended the session, until the next sign-in; a chosen sign-out does not', async () => {
    const { backend } = start();
    await act(() => backend.settle('read', ana));
    expect(expired()).toBe('false');

    await unauthorized({ status: 401 });
    await act(() => backend.settle('forget'));
    expect([who(), expired()]).toEqual(['ninguém', 'true']);
    // A late 401 from a request of the ended session changes nothing.
    await unauthorized({ status: 401 });
    await flush();
    expect(expired()).toBe('true');

    await userEvent.click(screen.getByRole('button', { name: 'login' }));
    await act(() => backend.settle('save'));
    expect([who(), expired()]).toEqual(['Bia t-bia', 'false']);

    await userEvent.click(screen.getByRole('button', { name: 'logout' }));
    await act(() => backend.settle('forget'));
    expect([who(), expired()]).toEqual(['ninguém', 'false']);
  });

  it('marks a sign-up as new until acknowledged; a sign-in is not', async () => {
    const { backend } = start();
    await act(() => backend.settle('read', null));
    await userEvent.click(screen.getByRole('button', { name: 'signup' }));
    await act(() => backend.settle('save'));
    expect(who()).toBe('Bia t-bia');
    expect(screen.getByTestId('new').textContent).toBe('true');
    await userEvent.click(screen.getByRole('button', { name: 'ack' }));
    expect(screen.getByTestId('new').textContent).toBe('false');

    await userEvent.click(screen.getByRole('button', { name: 'signup' }));
    await act(() => backend.settle('save'));
    await userEvent.click(screen.getByRole('button', { name: 'login' }));
    await act(() => backend.settle('save'));
    expect(screen.getByTestId('new').textContent).toBe('false');
  });
});

describe('focus alert at sign-out', () => {
  const failing = (message: string, code: HostErrorCode) => () => {
    throw new HostError(message, code);
  };

  it.each<[string, () => null, string[]]>([
    ['disarms it with no deadline', () => null, []],
    ['stays quiet when the host has no focus alert yet', failing('Not available', 'not_available'), []],
    ['reports a refusal', failing('Denied', 'denied'), ['Denied']],
  ])('%s', async (_case, schedule, reported) => {
    host = installFakeHost({ schedule_focus: schedule });
    const errors: unknown[] = [];
    const onError = (event: Event) => errors.push((event as CustomEvent).detail);
    window.addEventListener('native:error', onError);
    const { backend } = start({ cancelAlert: cancelFocusAlert });
    await act(() => backend.settle('read', ana));
    await userEvent.click(screen.getByRole('button', { name: 'logout' }));
    await act(() => backend.settle('forget'));
    window.removeEventListener('native:error', onError);
    // The version footer's silent update check may call the host too.
    const alertCalls = host.calls.filter((call) => call.command === 'schedule_focus');
    expect(alertCalls).toEqual([{ command: 'schedule_focus', args: { deadline: null } }]);
    expect(errors).toEqual(reported);
  });
});
