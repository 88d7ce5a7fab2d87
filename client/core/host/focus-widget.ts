// The always-on-top focus window, seen from both sides: the main window opens and
// closes it and hears its actions; the focus window sends them and asks to be moved.
import { invoke, listen } from './bridge';
import type { FocusWidgetAction } from './commands';
import { isFocusWindow } from './window-focus';

/** Opens (true) or closes (false) the focus window. The focus window itself does nothing. */
export async function showFocusWindow(active: boolean): Promise<void> {
  if (isFocusWindow()) return;
  await invoke('set_focus_widget', { active: Boolean(active) });
}

/** Calls `handler` with each action the focus window sends. Returns the unsubscribe. */
export function onFocusWidgetAction(handler: (action: string) => void): () => void {
  if (isFocusWindow()) return () => {};
  return listen('focus-widget:action', (payload) => handler(String(payload)));
}

/** Sent by the focus window: the host forwards it to the main window, or closes the focus window ("hide"). */
export async function sendFocusWidgetAction(action: FocusWidgetAction): Promise<void> {
  await invoke('focus_widget_action', { action });
}

/** Sent by the focus window on a press: the window manager moves the window with the pointer. */
export async function startWindowDrag(): Promise<void> {
  await invoke('start_window_drag', {});
}
