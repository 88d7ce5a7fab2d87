import { invoke } from './bridge';
import { focusDeadline, type FocusSession } from './focus-session';
import { hostErrorCode } from './host-error';
import { notificationPermission } from './notifications';

// Each call starts once the previous one has finished, so the host sees the
// deadlines in the order they were asked for and the last one wins.
let tail: Promise<unknown> = Promise.resolve();

/** The deadline to arm: only a future one, and only while notifications are permitted. */
async function armableDeadline(session: FocusSession | null, now: () => number): Promise<number | null> {
  if (!session) return null;
  const deadline = focusDeadline(session);
  if (deadline <= now()) return null;
  let permission;
  try {
    permission = await notificationPermission();
  } catch {
    // A permission that cannot be read is not a permission; the alert is disarmed.
    return null;
  }
  return permission === 'granted' && deadline > now() ? deadline : null;
}

async function send(session: FocusSession | null, now: () => number): Promise<void> {
  const deadline = await armableDeadline(session, now);
  try {
    await invoke('schedule_focus', { deadline });
  } catch (error) {
    // Without a host, or with one that has no focus alert, no alert can be armed.
    const code = hostErrorCode(error);
    if (code === 'host_unavailable' || code === 'not_available') return;
    throw error;
  }
}

/**
 * Arms the end-of-focus alert for `session`, or disarms it with none. Calls are
 * queued; each settles with its own result and a failure does not stop the next.
 */
export function scheduleFocusAlert(session: FocusSession | null, now: () => number = Date.now): Promise<void> {
  const call = tail.then(() => send(session, now));
  tail = call.catch(() => {});
  return call;
}

/** Disarms the end-of-focus alert. */
export function cancelFocusAlert(): Promise<void> {
  return scheduleFocusAlert(null);
}
