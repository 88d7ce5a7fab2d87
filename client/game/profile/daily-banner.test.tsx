import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DailyBanner } from './daily-banner';

const banner = () => screen.getByRole('region', { name: 'Atividade diária' });

describe('DailyBanner', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 11, 16, 22, 30, 0));
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('waits for the record in neutral colours', () => {
    render(<DailyBanner daily={null} streakDays={3} />);
    expect(banner().textContent).toBe('Atividade diária: sincronizando…Carregando as tarefas de hoje.');
    expect(banner().className).toContain('qv-daily-banner-neutral');
    expect(vi.getTimerCount()).toBe(0);
  });

  it.each([
    [1, 5, 'Atividade diária cumprida · 1 tarefa concluída hoje.sequência 5d'],
    [4, null, 'Atividade diária cumprida · 4 tarefas concluídas hoje.sequência 0d'],
  ])('reports %s cards done with streak %s, without a clock', (cards, streak, text) => {
    render(<DailyBanner daily={{ target_met: true, cards_completed: cards }} streakDays={streak} />);
    expect(banner().textContent).toBe(text);
    expect(banner().className).toContain('qv-daily-banner-ok');
    expect(vi.getTimerCount()).toBe(0);
  });

  it('counts down to the end of the local day while the target is pending', () => {
    const { unmount } = render(<DailyBanner daily={{ target_met: false, cards_completed: 0 }} streakDays={6} />);
    expect(banner().className).toContain('qv-daily-banner-warn');
    expect(screen.getByText('Atividade diária pendente')).toBeTruthy();
    expect(
      screen.getByText('Conclua uma tarefa até 23:59: a vitalidade diminui e a sequência de 6 dias é reiniciada.'),
    ).toBeTruthy();
    expect(screen.getByText('restam 1h 29m')).toBeTruthy();
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });

  it('wakes once a minute, at the moment the minutes turn', () => {
    vi.setSystemTime(new Date(2026, 11, 16, 22, 30, 12, 345));
    const { unmount } = render(<DailyBanner daily={{ target_met: false, cards_completed: 0 }} streakDays={6} />);
    expect(screen.getByText('restam 1h 29m')).toBeTruthy();

    // The next wake is the turn of the minute, and none comes before it.
    act(() => vi.advanceTimersToNextTimer());
    expect(Date.now()).toBe(new Date(2026, 11, 16, 22, 31, 0, 0).getTime());
    expect(screen.getByText('restam 1h 28m')).toBeTruthy();
    act(() => vi.advanceTimersToNextTimer());
    expect(Date.now()).toBe(new Date(2026, 11, 16, 22, 32, 0, 0).getTime());
    expect(screen.getByText('restam 1h 27m')).toBeTruthy();

    act(() => vi.advanceTimersByTime(59_999));
    expect(screen.getByText('restam 1h 27m')).toBeTruthy();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByText('restam 1h 26m')).toBeTruthy();
    expect(vi.getTimerCount()).toBe(1);

    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });

  it('stops its clock once the target is met and restarts it from the current time', () => {
    const pending = { target_met: false, cards_completed: 0 };
    const { rerender } = render(<DailyBanner daily={pending} streakDays={1} />);
    expect(vi.getTimerCount()).toBe(1);

    rerender(<DailyBanner daily={{ target_met: true, cards_completed: 1 }} streakDays={2} />);
    expect(vi.getTimerCount()).toBe(0);

    // No timer ran for ten minutes; going back to pending reads the clock afresh.
    vi.setSystemTime(new Date(2026, 11, 16, 22, 40, 0));
    rerender(<DailyBanner daily={pending} streakDays={1} />);
    expect(screen.getByText('restam 1h 19m')).toBeTruthy();
    expect(vi.getTimerCount()).toBe(1);
  });
});
