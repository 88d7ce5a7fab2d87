import { NATIVE_RESUME } from '../base/events';

/**
 * Turns each gain of the host window's focus into `native:resume` (pages refresh)
 * followed by a plain `focus` event. Returns the unsubscribe.
 */
export function wireWindowFocus(
  subscribe: (handler: (focused: boolean) => void) => () => void,
  win: Window = window,
): () => void {
  return subscribe((focused) => {
    if (!focused) return;
    win.dispatchEvent(new Event(NATIVE_RESUME));
    win.dispatchEvent(new Event('focus'));
  });
}
