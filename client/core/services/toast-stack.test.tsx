import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { useEffect, useRef } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FLOATING_BAR_SPACE, TOAST_LANE, useFloatingBar } from './reserved-height';
import { TOAST_LIMIT } from './toast-list';
import { reportStorageWriteFailed, resetStorageNotice } from '../storage';
import { STORAGE_FULL_TEXT, TOAST_MS, ToastProvider, useToast, type ToastService } from './toast-provider';

/** Two features of the app, each showing toasts through the one provider. */
function mount() {
  const services: ToastService[] = [];
  function Feature() {
    const toasts = useToast();
    useEffect(() => {
      services.push(toasts);
    }, [toasts]);
    return null;
  }
  render(
    <ToastProvider>
      <Feature />
      <Feature />
    </ToastProvider>,
  );
  const [today, hunts] = services as [ToastService, ToastService];
  const show = (from: ToastService, text: string) => act(() => from.show(text));
  const wait = (ms: number) => act(() => vi.advanceTimersByTime(ms));
  const item = (index: number): HTMLElement => {
    const found = screen.getAllByRole('listitem')[index];
    if (!found) throw new Error(`no toast ${index}`);
    return found;
  };
  const shown = () =>
    within(screen.getByRole('status'))
      .queryAllByRole('listitem')
      .map((item) => item.textContent);
  return { today, hunts, show, wait, shown, item };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('the toast stack', () => {
  it('stacks toasts from different features in one live region, newest last, each on its own timer', () => {
    const { today, hunts, show, wait, shown } = mount();
    show(today, '👑 Vigia ascendeu ao rank A!');
    wait(2000);
    show(hunts, '⚔ Sessão de foco de 20min iniciada.');

    expect(screen.getAllByRole('status')).toHaveLength(1);
    expect(screen.getByRole('status').getAttribute('aria-live')).toBe('polite');
    // Items of one list, laid out one under the other rather than at one spot.
    expect(screen.getAllByRole('list')).toHaveLength(1);
    expect(shown()).toEqual(['QUORVEL👑 Vigia ascendeu ao rank A!', 'QUORVEL⚔ Sessão de foco de 20min iniciada.']);

    wait(TOAST_MS - 2000);
    expect(shown()).toEqual(['QUORVEL⚔ Sessão de foco de 20min iniciada.']);
    wait(2000);
    expect(shown()).toEqual([]);
  });

  it(`keeps the newest ${TOAST_LIMIT}, and a repeated text once, as the newest`, () => {
    const { today, show, shown } = mount();
    for (const text of ['a', 'b', 'c', 'a', 'd']) show(today, text);
    expect(shown()).toEqual(['QUORVELc', 'QUORVELa', 'QUORVELd']);
  });

  it('says once per session that the local storage is full', () => {
    resetStorageNotice();
    const { shown } = mount();
    act(() => {
      reportStorageWriteFailed('account-cache');
      reportStorageWriteFailed('notes');
    });
    expect(shown()).toEqual([`QUORVEL${STORAGE_FULL_TEXT}`]);
    resetStorageNotice();
  });

  it('closes only the toast asked', () => {
    const { today, show, shown, item } = mount();
    show(today, 'a');
    show(today, 'b');
    fireEvent.click(within(item(0)).getByRole('button', { name: 'Fechar aviso' }));
    expect(shown()).toEqual(['QUORVELb']);
  });

  it.each([
    [
      'the focus is in it',
      (item: HTMLElement) => fireEvent.focus(within(item).getByRole('button')),
      (item: HTMLElement) => fireEvent.blur(within(item).getByRole('button')),
    ],
    [
      'the pointer is on it',
      (item: HTMLElement) => fireEvent.pointerEnter(item),
      (item: HTMLElement) => fireEvent.pointerLeave(item),
    ],
  ])('holds a toast while %s, then gives it its full time again', (_case, hold, release) => {
    const { today, show, wait, shown, item } = mount();
    show(today, 'a');
    show(today, 'b');
    hold(item(0));
    wait(3 * TOAST_MS);
    expect(shown()).toEqual(['QUORVELa']);
    release(item(0));
    wait(TOAST_MS - 1);
    expect(shown()).toEqual(['QUORVELa']);
    wait(1);
    expect(shown()).toEqual([]);
  });

  it('is only inside its provider', () => {
    function Lost() {
      useToast();
      return null;
    }
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(() => render(<Lost />)).toThrow('useToast must be inside ToastProvider');
  });
});

describe('the room kept at the bottom of the window', () => {
  const root = document.documentElement.style;

  it('reserves the floating bar and the toast stack while they show, and frees it after', () => {
    function Bar() {
      const ref = useRef<HTMLDivElement>(null);
      useFloatingBar(ref);
      return <div ref={ref} />;
    }
    const heights = vi
      .spyOn(HTMLElement.prototype, 'getBoundingClientRect')
      .mockReturnValue(new DOMRect(0, 0, 300, 48.4));
    const { unmount } = render(<Bar />);
    expect(root.getPropertyValue(FLOATING_BAR_SPACE)).toBe('61px');
    unmount();
    expect(root.getPropertyValue(FLOATING_BAR_SPACE)).toBe('');

    // An empty stack takes no room.
    heights.mockReturnValue(new DOMRect(0, 0, 300, 0));
    render(<ToastProvider>{null}</ToastProvider>);
    expect(root.getPropertyValue(TOAST_LANE)).toBe('');
  });
});
