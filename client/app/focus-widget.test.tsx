import { act, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FOCUS_SESSION_KEY } from '../core/host';
import { installFakeHost, type FakeHost } from '../core/host/testing/fake-host';
import { FOCUS_REFRESH_MS, FocusWidget } from './focus-widget';

const START = 1_700_000_000_000;
let now = START;
const clock = () => now;
let host: FakeHost;

function store(record: object | null): void {
  if (record) window.localStorage.setItem(FOCUS_SESSION_KEY, JSON.stringify(record));
  else window.localStorage.removeItem(FOCUS_SESSION_KEY);
}
const record = (cardName: string, plannedMinutes = 20) => ({
  cardId: 'c-1',
  cardName,
  plannedMinutes,
  startedAt: START,
  url: '',
});

const pill = () => screen.getByRole('status');
const progressWidth = () => (pill().querySelector('.qv-focus-progress > span') as HTMLElement).style.width;
const actionButtons = () => [
  screen.getByRole('button', { name: 'Revisar PR' }),
  screen.getByRole('button', { name: 'Registrar' }),
  screen.getByRole('button', { name: 'Cancelar a sessão de foco' }),
];
const sent = () => host.calls.filter((call) => call.command === 'focus_widget_action').map((call) => call.args);

beforeEach(() => {
  now = START;
  window.__QUORVEL_WINDOW__ = 'focus';
  host = installFakeHost({ focus_widget_action: () => null, start_window_drag: () => null });
});
afterEach(() => {
  host.uninstall();
  window.localStorage.clear();
  delete window.__QUORVEL_WINDOW__;
  vi.useRealTimers();
});

describe('focus widget: what it shows', () => {
  it.each<[string, number, string, string, string]>([
    ['just started', 0, 'FOCO', '20:00', '0%'],
    ['five minutes in', 5 * 60_000 + 1_500, 'FOCO', '14:59', '25.0833%'],
    ['five seconds past the end', 20 * 60_000 + 5_000, 'EXPIROU', '+00:05', '100%'],
  ])('%s', (_case, sinceStart, state, clockText, width) => {
    store(record('(3) Revisar PR [25min]'));
    now = START + sinceStart;
    render(<FocusWidget clock={clock} />);
    expect(pill().getAttribute('aria-label')).toBe(`Sessão de foco: Revisar PR, ${clockText}`);
    expect(screen.getByText(state)).toBeTruthy();
    expect(screen.getByText(clockText)).toBeTruthy();
    expect(parseFloat(progressWidth())).toBeCloseTo(parseFloat(width), 3);
  });

  it('names its window "Sessão de foco", with or without a session', () => {
    document.title = 'Quorvel';
    const { unmount } = render(<FocusWidget clock={clock} />);
    expect(document.title).toBe('Sessão de foco');
    unmount();
    document.title = 'Quorvel';
    store(record('Revisar PR'));
    render(<FocusWidget clock={clock} />);
    expect(document.title).toBe('Sessão de foco');
  });

  it('offers the three actions with their tooltips', () => {
    store(record('Revisar PR'));
    render(<FocusWidget clock={clock} />);
    expect(actionButtons().map((button) => button.title)).toEqual([
      'Abrir o Quorvel nesta sessão',
      'Registrar o tempo desta sessão na tarefa',
      'Cancelar a sessão (descarta o tempo)',
    ]);
    expect(screen.queryByRole('button', { name: 'Fechar' })).toBeNull();
  });

  it('without a session shows the empty text and closes itself with Fechar', async () => {
    store({ cardName: 'sem id', startedAt: START, plannedMinutes: 5 });
    render(<FocusWidget clock={clock} />);
    expect(pill().getAttribute('aria-label')).toBe('Sem sessão de foco');
    expect(screen.getByText('Sem sessão de foco em curso')).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'Fechar' }));
    await vi.waitFor(() => expect(sent()).toEqual([{ action: 'hide' }]));
  });
});

describe('focus widget: following the record', () => {
  it('re-reads the record and the clock every second', () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    store(record('Revisar PR', 1));
    render(<FocusWidget clock={clock} />);
    expect(screen.getByText('01:00')).toBeTruthy();

    now += 1_000;
    act(() => vi.advanceTimersByTime(FOCUS_REFRESH_MS));
    expect(screen.getByText('00:59')).toBeTruthy();

    // Written by the main window without a storage event reaching this one.
    store(record('Outra tarefa', 1));
    act(() => vi.advanceTimersByTime(FOCUS_REFRESH_MS - 1));
    expect(screen.queryByText('Outra tarefa')).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByText('Outra tarefa')).toBeTruthy();
  });

  it('follows storage events for its key or for a cleared storage, and ignores other keys', () => {
    store(record('Revisar PR'));
    render(<FocusWidget clock={clock} />);

    store(record('Outra tarefa'));
    act(() => void window.dispatchEvent(new StorageEvent('storage', { key: 'notes_user' })));
    expect(screen.queryByText('Outra tarefa')).toBeNull();
    act(() => void window.dispatchEvent(new StorageEvent('storage', { key: FOCUS_SESSION_KEY })));
    expect(screen.getByText('Outra tarefa')).toBeTruthy();

    store(null);
    act(() => void window.dispatchEvent(new StorageEvent('storage', { key: null })));
    expect(screen.getByText('Sem sessão de foco em curso')).toBeTruthy();
  });
});

describe('focus widget: actions', () => {
  it('sends each action and disables open, seal and abort until the call returns', async () => {
    let release: () => void = () => {};
    host.handle('focus_widget_action', () => new Promise<null>((resolve) => (release = () => resolve(null))));
    store(record('Revisar PR'));
    render(<FocusWidget clock={clock} />);

    await userEvent.click(screen.getByRole('button', { name: 'Registrar' }));
    await vi.waitFor(() => expect(sent()).toEqual([{ action: 'seal' }]));
    expect(actionButtons().map((button) => button.hasAttribute('disabled'))).toEqual([true, true, true]);

    await act(async () => release());
    await vi.waitFor(() => expect(actionButtons().every((button) => !button.hasAttribute('disabled'))).toBe(true));
    await userEvent.click(screen.getByRole('button', { name: 'Revisar PR' }));
    await vi.waitFor(() => expect(sent()).toHaveLength(2));
    await act(async () => release());
    await vi.waitFor(() => expect(actionButtons()[2]?.hasAttribute('disabled')).toBe(false));
    await userEvent.click(screen.getByRole('button', { name: 'Cancelar a sessão de foco' }));
    await vi.waitFor(() => expect(sent()).toEqual([{ action: 'seal' }, { action: 'open' }, { action: 'abort' }]));
    await act(async () => release());
  });

  it('reports a failed action and enables the buttons again', async () => {
    host.handle('focus_widget_action', () => {
      throw new Error('Could not deliver the action');
    });
    const errors: unknown[] = [];
    const onError = (event: Event) => errors.push((event as CustomEvent).detail);
    window.addEventListener('native:error', onError);
    store(record('Revisar PR'));
    render(<FocusWidget clock={clock} />);

    await userEvent.click(screen.getByRole('button', { name: 'Revisar PR' }));
    await vi.waitFor(() => expect(errors).toEqual(['Could not deliver the action']));
    window.removeEventListener('native:error', onError);
    await vi.waitFor(() => expect(actionButtons().every((button) => !button.hasAttribute('disabled'))).toBe(true));
  });

  it('moves the window on a primary press of the pill, not of its buttons', async () => {
    store(record('Revisar PR'));
    render(<FocusWidget clock={clock} />);
    const drags = () => host.calls.filter((call) => call.command === 'start_window_drag');

    fireEvent.pointerDown(screen.getByText('FOCO'), { button: 0 });
    await vi.waitFor(() => expect(drags()).toHaveLength(1));
    fireEvent.pointerDown(pill(), { button: 2 });
    fireEvent.pointerDown(screen.getByRole('button', { name: 'Registrar' }), { button: 0 });
    fireEvent.pointerDown(pill().querySelector('.qv-focus-seal svg') as Element, { button: 0 });
    fireEvent.pointerDown(pill(), { button: 0 });
    await vi.waitFor(() => expect(drags()).toHaveLength(2));
    expect(drags()[1]?.args).toEqual({});
  });
});
