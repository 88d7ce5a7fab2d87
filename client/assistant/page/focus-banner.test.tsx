import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FOCUS_SESSION_KEY } from '../../core/host';
import { createAppStorage, createMemoryStorage } from '../../core/storage';
import { FocusBanner } from './focus-banner';

const START = Date.UTC(2027, 0, 5, 12, 0, 0);
const session = {
  cardId: 'c1',
  cardName: '(3) Revisar cálculo [25 min]',
  plannedMinutes: 25,
  startedAt: START,
  url: '',
};

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(START + 60_000);
});
afterEach(() => vi.useRealTimers());

function setup(record: object | null) {
  const raw = createMemoryStorage();
  if (record) raw.setItem(FOCUS_SESSION_KEY, JSON.stringify(record));
  const storage = createAppStorage(() => raw);
  const onOpen = vi.fn();
  render(<FocusBanner storage={storage} now={Date.now} onOpen={onOpen} />);
  return { raw, onOpen };
}

const banner = () => screen.queryByRole('button', { name: /Registrar tempo/ });

describe('the focus session banner', () => {
  it('shows the running card without its marks, the time left and opens the panel', () => {
    const { onOpen } = setup(session);
    const button = banner();
    expect(button?.textContent).toContain('Sessão de foco');
    expect(button?.textContent).toContain('Revisar cálculo');
    expect(button?.textContent).not.toContain('(3)');
    expect(button?.textContent).toContain('24:00');
    expect(button?.title).toBe('Sessão de foco em curso: abrir o painel');
    act(() => vi.advanceTimersByTime(5_000));
    expect(banner()?.textContent).toContain('23:55');
    fireEvent.click(button as HTMLElement);
    expect(onOpen).toHaveBeenCalledOnce();
  });

  it('turns expired past the plan, with the overtime and a full bar', () => {
    setup(session);
    act(() => vi.advanceTimersByTime(26 * 60_000));
    const button = banner();
    expect(button?.textContent).toContain('Sessão de foco expirada');
    expect(button?.textContent).toContain('+02:00');
    expect(button?.title).toBe('Sessão de foco expirada: abrir o painel para registrar tempo');
    expect(screen.getByRole('progressbar').getAttribute('aria-valuenow')).toBe('100');
  });

  it('follows the record written or removed by another window', () => {
    const { raw } = setup(null);
    expect(banner()).toBeNull();
    raw.setItem(FOCUS_SESSION_KEY, JSON.stringify(session));
    act(() => void window.dispatchEvent(new StorageEvent('storage', { key: FOCUS_SESSION_KEY })));
    expect(banner()).not.toBeNull();
    raw.removeItem(FOCUS_SESSION_KEY);
    act(() => void window.dispatchEvent(new StorageEvent('storage', { key: FOCUS_SESSION_KEY })));
    expect(banner()).toBeNull();
  });
});
