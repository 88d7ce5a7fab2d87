import { afterEach, describe, expect, it, vi } from 'vitest';
import { onFocusWidgetAction, sendFocusWidgetAction, showFocusWindow, startWindowDrag } from './focus-widget';
import { installFakeHost, type FakeHost } from './testing/fake-host';

let host: FakeHost | undefined;
afterEach(() => {
  host?.uninstall();
  delete window.__QUORVEL_WINDOW__;
});

const hostForFocus = () =>
  installFakeHost({
    set_focus_widget: () => null,
    focus_widget_action: () => null,
    start_window_drag: () => null,
  });

describe('focus window wrappers', () => {
  it('in the main window: opens and closes the focus window and hears its actions', async () => {
    host = hostForFocus();
    await showFocusWindow(true);
    await showFocusWindow(false);
    const handler = vi.fn();
    const stop = onFocusWidgetAction(handler);
    host.emit('focus-widget:action', 'seal');
    stop();
    host.emit('focus-widget:action', 'abort');
    expect(host.calls).toEqual([
      { command: 'set_focus_widget', args: { active: true } },
      { command: 'set_focus_widget', args: { active: false } },
    ]);
    expect(handler.mock.calls).toEqual([['seal']]);
  });

  it('in the focus window: neither opens a focus window nor hears actions, but sends them', async () => {
    window.__QUORVEL_WINDOW__ = 'focus';
    host = hostForFocus();
    await showFocusWindow(true);
    const handler = vi.fn();
    onFocusWidgetAction(handler);
    host.emit('focus-widget:action', 'open');
    await sendFocusWidgetAction('seal');
    await startWindowDrag();
    expect(host.calls).toEqual([
      { command: 'focus_widget_action', args: { action: 'seal' } },
      { command: 'start_window_drag', args: {} },
    ]);
    expect(handler).not.toHaveBeenCalled();
  });

  it('passes host failures to the caller', async () => {
    host = installFakeHost({
      set_focus_widget: () => {
        throw new Error('Could not open the focus window');
      },
    });
    await expect(showFocusWindow(true)).rejects.toThrow('Could not open the focus window');
  });
});
