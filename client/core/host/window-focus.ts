import { listen } from './bridge';

/** Calls `handler` on every change of the host window's focus. Returns the unsubscribe. */
export function onWindowFocusChange(handler: (focused: boolean) => void): () => void {
  return listen('window:focus', (payload) => handler(payload.focused));
}

/** True inside the small always-on-top focus window (the host marks it before any page script). */
export function isFocusWindow(win: Window = window): boolean {
  return win.__QUORVEL_WINDOW__ === 'focus';
}
