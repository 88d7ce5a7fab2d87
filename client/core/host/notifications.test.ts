import { afterEach, describe, expect, it } from 'vitest';
import type { NotificationPermission } from './commands';
import { notificationPermission, notify } from './notifications';
import { installFakeHost, type FakeHost } from './testing/fake-host';

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

function hostWith(current: NotificationPermission, answer: 'granted' | 'denied' = 'granted') {
  host = installFakeHost({
    notification_permission: () => current,
    request_notification_permission: () => answer,
    show_notification: () => null,
  });
  return host;
}

const commands = (h: FakeHost) => h.calls.map((call) => call.command);

describe('notificationPermission', () => {
  it.each<[NotificationPermission, boolean, 'granted' | 'denied', NotificationPermission, string[]]>([
    ['granted', false, 'denied', 'granted', ['notification_permission']],
    ['granted', true, 'denied', 'granted', ['notification_permission']],
    ['default', false, 'granted', 'default', ['notification_permission']],
    ['denied', false, 'granted', 'default', ['notification_permission']],
    ['default', true, 'granted', 'granted', ['notification_permission', 'request_notification_permission']],
    ['default', true, 'denied', 'denied', ['notification_permission', 'request_notification_permission']],
  ])('host says %s, ask=%s, user answers %s → %s', async (current, ask, answer, expected, calls) => {
    const h = hostWith(current, answer);
    await expect(notificationPermission(ask)).resolves.toBe(expected);
    expect(commands(h)).toEqual(calls);
  });
});

describe('notify', () => {
  it('shows the notification only when permitted, never asking', async () => {
    const denied = hostWith('default');
    await notify('Sessão de foco', 'Seu tempo de foco terminou.');
    expect(commands(denied)).toEqual(['notification_permission']);
    denied.uninstall();

    const granted = hostWith('granted');
    await notify('Sessão de foco', 'Seu tempo de foco terminou.');
    expect(granted.calls.at(-1)).toEqual({
      command: 'show_notification',
      args: { title: 'Sessão de foco', body: 'Seu tempo de foco terminou.' },
    });
  });

  it('reports a failure to the error banner instead of throwing', async () => {
    const h = hostWith('granted');
    h.handle('show_notification', () => {
      throw new Error('Could not show the notification');
    });
    const errors: unknown[] = [];
    const onError = (event: Event) => errors.push((event as CustomEvent).detail);
    window.addEventListener('native:error', onError);
    await expect(notify('a', 'b')).resolves.toBeUndefined();
    window.removeEventListener('native:error', onError);
    expect(errors).toEqual(['Could not show the notification']);
  });
});
