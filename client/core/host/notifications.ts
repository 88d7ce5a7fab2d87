import { reportError } from '../base/report-error';
import { invoke } from './bridge';
import type { NotificationPermission } from './commands';

/**
 * "granted" when the host says notifications are permitted; otherwise asks the user
 * when `ask` is true and returns the answer, else "default".
 */
export async function notificationPermission(ask = false): Promise<NotificationPermission> {
  if ((await invoke('notification_permission', {})) === 'granted') return 'granted';
  if (!ask) return 'default';
  return invoke('request_notification_permission', {});
}

/** Shows a desktop notification when permitted; does nothing otherwise. Never throws. */
export async function notify(title: string, body: string): Promise<void> {
  try {
    if ((await notificationPermission()) !== 'granted') return;
    await invoke('show_notification', { title, body });
  } catch (error) {
    reportError(error);
  }
}
