import { useCallback, useEffect, useState } from 'react';
import { notificationPermission, type NotificationPermission } from '../host';
import { reportError } from './report-error';

export type PermissionState = NotificationPermission | 'unsupported';

function webviewPermission(): PermissionState {
  return typeof Notification === 'undefined' ? 'unsupported' : Notification.permission;
}

/**
 * The notification permission as the header shows it: the webview's own at first,
 * then the host's, re-read on mount and whenever the window regains focus.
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
      setPermission(await notificationPermission(true));
    } catch (error) {
      reportError(error);
    }
  }, []);

  return { permission, request };
}
