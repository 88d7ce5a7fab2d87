import { AUTH_UNAUTHORIZED, NATIVE_PAUSE, NATIVE_RESUME } from '../base/events';
import type { LiveClient } from './live-client';

/**
 * The window events that steer the stream: a 401 or a pause drops it, a resume
 * or coming back online reopens it at once, a window shown again connects.
 * Installed once per window; returns the uninstall.
 */
export function installLiveTriggers(client: LiveClient, win: Window = window): () => void {
  const doc = win.document;
  const onVisibility = () => {
    if (doc.visibilityState === 'visible') client.connect();
  };
  const table: Array<[EventTarget, string, () => void]> = [
    [win, AUTH_UNAUTHORIZED, () => client.disconnect()],
    [win, NATIVE_PAUSE, () => client.disconnect()],
    [win, NATIVE_RESUME, () => client.reconnect()],
    [win, 'online', () => client.reconnect()],
    [doc, 'visibilitychange', onVisibility],
  ];
  for (const [target, name, handler] of table) target.addEventListener(name, handler);
  return () => {
    for (const [target, name, handler] of table) target.removeEventListener(name, handler);
  };
}
