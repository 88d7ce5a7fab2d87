import { afterEach, describe, expect, it, vi } from 'vitest';
import type { NotificationPermission } from './commands';
import { cancelFocusAlert, scheduleFocusAlert } from './focus-alert';
import type { FocusSession } from './focus-session';
import { installFakeHost, type FakeHost } from './testing/fake-host';

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

const NOW = 1_700_000_000_000;
const now = () => NOW;
// Twenty minutes planned, started `ago` milliseconds before NOW.
const startedAgo = (ago: number): FocusSession => ({
  cardId: 'c-1',
  cardName: 'Revisar PR',
  plannedMinutes: 20,
  startedAt: NOW - ago,
  url: '',
});
const scheduled = (h: FakeHost) => h.calls.filter((call) => call.command === 'schedule_focus').map((call) => call.args);
const permissionAsked = (h: FakeHost) => h.calls.some((call) => call.command === 'notification_permission');

describe('scheduleFocusAlert: the deadline sent', () => {
  const failing = () => {
    throw new Error('Not permitted');
  };
  it.each<[string, FocusSession | null, (() => NotificationPermission) | typeof failing, number | null]>([
    ['a running session with permission', startedAgo(5 * 60_000), () => 'granted', NOW + 15 * 60_000],
    ['permission not yet given', startedAgo(5 * 60_000), () => 'default', null],
    ['permission refused', startedAgo(5 * 60_000), () => 'denied', null],
    ['a permission that cannot be read', startedAgo(5 * 60_000), failing, null],
    ['a session already past its end', startedAgo(21 * 60_000), () => 'granted', null],
    ['a session ending right now', startedAgo(20 * 60_000), () => 'granted', null],
    ['no session', null, () => 'granted', null],
  ])('%s', async (_case, session, permission, deadline) => {
    host = installFakeHost({ notification_permission: permission, schedule_focus: () => null });
    await scheduleFocusAlert(session, now);
    expect(scheduled(host)).toEqual([{ deadline }]);
  });

  it('never asks the user, and does not ask the host when there is nothing to arm', async () => {
    host = installFakeHost({ notification_permission: () => 'default', schedule_focus: () => null });
    await scheduleFocusAlert(startedAgo(25 * 60_000), now);
    await scheduleFocusAlert(null, now);
    expect(permissionAsked(host)).toBe(false);
    await scheduleFocusAlert(startedAgo(0), now);
    expect(host.calls.map((call) => call.command)).not.toContain('request_notification_permission');
  });
});

describe('scheduleFocusAlert: the queue', () => {
  it('starts each call only after the previous one has finished', async () => {
    const releases: Array<() => void> = [];
    host = installFakeHost({
      notification_permission: () => 'granted',
      schedule_focus: () => new Promise<null>((resolve) => releases.push(() => resolve(null))),
    });
    const first = scheduleFocusAlert(startedAgo(0), now);
    const second = scheduleFocusAlert(null, now);
    const third = scheduleFocusAlert(startedAgo(60_000), now);
    await vi.waitFor(() => expect(releases).toHaveLength(1));
    // Give an out-of-order call the chance to be sent.
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(scheduled(host)).toEqual([{ deadline: NOW + 20 * 60_000 }]);

    releases[0]?.();
    await first;
    await vi.waitFor(() => expect(releases).toHaveLength(2));
    expect(scheduled(host)).toEqual([{ deadline: NOW + 20 * 60_000 }, { deadline: null }]);
    releases[1]?.();
    await second;
    await vi.waitFor(() => expect(releases).toHaveLength(3));
    releases[2]?.();
    await third;
    expect(scheduled(host)).toEqual([
      { deadline: NOW + 20 * 60_000 },
      { deadline: null },
      { deadline: NOW + 19 * 60_000 },
    ]);
  });

  it('gives each caller its own result and keeps going after a failure', async () => {
    const answers = ['Invalid deadline', null, 'Denied'];
    host = installFakeHost({
      notification_permission: () => 'granted',
      schedule_focus: () => {
        const answer = answers.shift();
        if (answer) throw new Error(answer);
        return null;
      },
    });
    const results = await Promise.allSettled([
      scheduleFocusAlert(startedAgo(0), now),
      scheduleFocusAlert(null, now),
      scheduleFocusAlert(null, now),
    ]);
    expect(results.map((r) => (r.status === 'fulfilled' ? 'ok' : (r.reason as Error).message))).toEqual([
      'Invalid deadline',
      'ok',
      'Denied',
    ]);
    expect(scheduled(host)).toHaveLength(3);
  });
});

describe('cancelFocusAlert', () => {
  it('sends no deadline, and has nothing to report without a host or without a focus alert in the host', async () => {
    await expect(cancelFocusAlert()).resolves.toBeUndefined();

    // A host without a schedule_focus handler answers "not_available".
    host = installFakeHost({});
    await expect(cancelFocusAlert()).resolves.toBeUndefined();
    expect(scheduled(host)).toEqual([{ deadline: null }]);

    host.handle('schedule_focus', () => {
      throw new Error('Denied');
    });
    await expect(cancelFocusAlert()).rejects.toThrow('Denied');
  });
});
