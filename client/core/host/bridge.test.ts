import { afterEach, describe, expect, it, vi } from 'vitest';
import { BAD_HOST_REPLY, HOST_UNAVAILABLE, invoke, listen } from './bridge';
import { HostError, hostErrorCode } from './host-error';
import { installFakeHost, type FakeHost } from './testing/fake-host';

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

describe('invoke', () => {
  it('rejects at once when no host answers', async () => {
    await expect(invoke('app_info', {})).rejects.toThrow(new HostError(HOST_UNAVAILABLE, 'host_unavailable'));
    await expect(invoke('app_info', {}).catch(hostErrorCode)).resolves.toBe('host_unavailable');
  });

  it('sends the command with its arguments and resolves with the reply', async () => {
    host = installFakeHost({ open_external: () => null, app_info: () => ({ name: 'Quorvel', version: '1.0.11' }) });
    await expect(invoke('app_info', {})).resolves.toEqual({ name: 'Quorvel', version: '1.0.11' });
    await expect(invoke('open_external', { url: 'https://example.org/' })).resolves.toBeNull();
    expect(host.calls).toEqual([
      { command: 'app_info', args: {} },
      { command: 'open_external', args: { url: 'https://example.org/' } },
    ]);
  });

  it('routes overlapping replies to their own calls', async () => {
    let release: (value: null) => void = () => {};
    host = installFakeHost({
      schedule_focus: () => new Promise<null>((resolve) => (release = resolve)),
      notification_permission: () => 'denied',
    });
    const slow = invoke('schedule_focus', { deadline: null });
    await expect(invoke('notification_permission', {})).resolves.toBe('denied');
    release(null);
    await expect(slow).resolves.toBeNull();
  });

  it.each([
    ['a host error', () => Promise.reject(new HostError('Not permitted', 'denied')), 'Not permitted', 'denied'],
    ['a result of the wrong shape', () => 'granted', BAD_HOST_REPLY, 'bad_reply'],
  ])('rejects on %s', async (_case, handler, message, code) => {
    // The handler may break the command's contract on purpose.
    host = installFakeHost({ app_info: handler as unknown as () => { name: string; version: string } });
    const error: unknown = await invoke('app_info', {}).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(HostError);
    expect([(error as HostError).message, hostErrorCode(error)]).toEqual([message, code]);
  });

  it.each([
    ['a code of the list', { code: 'vault_unavailable' }, 'vault_unavailable'],
    ['a code this page does not know', { code: 'melted' }, 'failed'],
    ['no code', {}, 'failed'],
  ])('reads a failure with %s', async (_case, extra, code) => {
    window.__QUORVEL_TEST_HOST__ = true;
    const answer = (event: MessageEvent<{ quorvel?: string; id: number }>) => {
      if (event.data.quorvel !== 'call') return;
      const reply = { quorvel: 'reply', id: event.data.id, ok: false, error: 'Credential store unavailable', ...extra };
      window.dispatchEvent(
        new MessageEvent('message', { data: reply, source: window, origin: window.location.origin }),
      );
    };
    window.addEventListener('message', answer);
    const error: unknown = await invoke('read_session', {}).catch((e: unknown) => e);
    window.removeEventListener('message', answer);
    delete window.__QUORVEL_TEST_HOST__;
    expect([(error as Error).message, hostErrorCode(error)]).toEqual(['Credential store unavailable', code]);
  });

  it('accepts a reply only from this window and its own origin', async () => {
    window.__QUORVEL_TEST_HOST__ = true;
    let id = -1;
    const capture = (event: MessageEvent<{ quorvel?: string; id: number }>) => {
      if (event.data.quorvel === 'call') id = event.data.id;
    };
    window.addEventListener('message', capture);
    const settled = vi.fn();
    const call = invoke('restart_app', {}).then(settled);
    await vi.waitFor(() => expect(id).toBeGreaterThan(0));
    window.removeEventListener('message', capture);

    const reply = { quorvel: 'reply', id, ok: true, value: null };
    const foreign: MessageEventInit[] = [
      { data: reply, source: null, origin: window.location.origin }, // another frame
      { data: reply, source: window, origin: 'https://evil.example' },
    ];
    for (const init of foreign) window.dispatchEvent(new MessageEvent('message', init));
    await new Promise((resolve) => setTimeout(resolve, 5));
    expect(settled).not.toHaveBeenCalled();

    window.dispatchEvent(new MessageEvent('message', { data: reply, source: window, origin: window.location.origin }));
    await call;
    expect(settled).toHaveBeenCalledOnce();
    delete window.__QUORVEL_TEST_HOST__;
  });
});

describe('listen', () => {
  it('delivers host events with a valid payload until unsubscribed', () => {
    host = installFakeHost();
    const focus = vi.fn();
    const stop = listen('window:focus', focus);
    host.emit('window:focus', { focused: true });
    window.dispatchEvent(
      new MessageEvent('message', {
        data: { quorvel: 'event', name: 'window:focus', payload: { focused: 'yes' } },
        source: window,
        origin: window.location.origin,
      }),
    );
    stop();
    host.emit('window:focus', { focused: false });
    expect(focus.mock.calls).toEqual([[{ focused: true }]]);
  });
});
