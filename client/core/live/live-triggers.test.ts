import { afterEach, describe, expect, it, vi } from 'vitest';
import type { LiveClient } from './live-client';
import { installLiveTriggers } from './live-triggers';

function fakeClient() {
  return {
    connect: vi.fn(),
    reconnect: vi.fn(),
    disconnect: vi.fn(),
    subscribe: vi.fn(() => () => {}),
    subscribeStatus: vi.fn(() => () => {}),
    getStatus: vi.fn(() => 'off' as const),
  } satisfies LiveClient;
}

let uninstall: (() => void) | undefined;
afterEach(() => uninstall?.());

const setVisibility = (state: DocumentVisibilityState) => {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
  document.dispatchEvent(new Event('visibilitychange'));
};

describe('window triggers of the events stream', () => {
  it.each<[string, () => void, 'connect' | 'reconnect' | 'disconnect']>([
    [
      'auth:unauthorized',
      () => window.dispatchEvent(new CustomEvent('auth:unauthorized', { detail: { status: 401 } })),
      'disconnect',
    ],
    ['native:pause', () => window.dispatchEvent(new Event('native:pause')), 'disconnect'],
    ['native:resume', () => window.dispatchEvent(new Event('native:resume')), 'reconnect'],
    ['online', () => window.dispatchEvent(new Event('online')), 'reconnect'],
    ['the document becoming visible', () => setVisibility('visible'), 'connect'],
  ])('%s → %s', (_case, raise, action) => {
    const client = fakeClient();
    uninstall = installLiveTriggers(client);
    raise();
    expect(client[action]).toHaveBeenCalledTimes(1);
    const others = (['connect', 'reconnect', 'disconnect'] as const).filter((name) => name !== action);
    for (const other of others) expect(client[other]).not.toHaveBeenCalled();
  });

  it('does nothing when the document becomes hidden, nor after uninstalling', () => {
    const client = fakeClient();
    uninstall = installLiveTriggers(client);
    setVisibility('hidden');
    uninstall();
    window.dispatchEvent(new Event('native:resume'));
    setVisibility('visible');
    expect(client.connect).not.toHaveBeenCalled();
    expect(client.reconnect).not.toHaveBeenCalled();
  });
});
