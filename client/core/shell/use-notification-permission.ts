import { useCallback, useEffect, useState } from 'react';
import { notificationPermission, readFocusSession, scheduleFocusAlert, type NotificationPermission } from '../host';
import { reportError } from '../base/report-error';

export type PermissionState = NotificationPermission | 'unsupported';

function webviewPermission(): PermissionState {
  return typeof Notification === 'undefined' ? 'unsupported' : Notification.permission;
}

/**
 * The notification permission as the header shows it: the webview's own at first,
 * then the host's, re-read on mount and whenever the window regains focus.
 * `request` asks the user and, once granted, arms the running session's alert.
 */
export function useNotificationPermission(): { permission: PermissionState; request: () => Promise<void> } {
  const [permission, setPermission] = useState<PermissionState>(webviewPermission);

  useEffect(() => {
    let live = true;
    const reread = () => {
      notificationPermission()
        .then((value) => live && setPermission(value))
        // A failed re-read keeps the last known value; the next focus tries again.
        .catch(() => {});
    };
    reread();
    window.addEventListener('focus', reread);
    return () => {
      live = false;
      window.removeEventListener('focus', reread);
    };
  }, []);

  const request = useCallback(async () => {
    try {
      const answer = await notificationPermission(true);
      setPermission(answer);
      // Without the permission no deadline was sent; arm the running session's alert now.
      const session = readFocusSession();
      if (answer === 'granted' && session) await scheduleFocusAlert(session);
    } catch (error) {
      reportError(error);
    }
  }, []);

  return { permission, request };
}
