import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Mission, Shadow } from './game-types';
import { runningMission, shadowState } from './shadows';
import { useShadowClock } from './use-shadow-clock';

const START = Date.parse('2031-03-10T12:00:00Z');
const VIGIA: Shadow = { id: 'a', name: 'Vigia' };
const SHADOWS: Shadow[] = [VIGIA];
const away = (completesIn: number): Mission[] => [
  { shadow_id: 'a', status: 'RUNNING', completes_at: new Date(START + completesIn).toISOString() },
];

describe('the automations clock', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(START);
  });
  afterEach(() => vi.useRealTimers());

  const stateAt = (now: number, missions: Mission[]) => shadowState(runningMission(VIGIA, missions), now);

  it('turns a mission ready at its return on a page nobody touches, then stops', () => {
    const missions = away(90_000);
    const view = renderHook(() => useShadowClock(SHADOWS, missions));
    expect(stateAt(view.result.current, missions)).toBe('MISSION');
    expect(vi.getTimerCount()).toBe(1);

    // The countdown's minute: a redraw at 30 s, still away.
    act(() => vi.advanceTimersByTime(30_000));
    expect(view.result.current).toBe(START + 30_000);
    expect(stateAt(view.result.current, missions)).toBe('MISSION');

    act(() => vi.advanceTimersByTime(59_999));
    expect(stateAt(view.result.current, missions)).toBe('MISSION');
    act(() => vi.advanceTimersByTime(1));
    expect(stateAt(view.result.current, missions)).toBe('READY');
    // Nobody is away any more: no timer is left.
    expect(vi.getTimerCount()).toBe(0);
  });

  it('arms nothing while every shadow is idle or back', () => {
    renderHook(() => useShadowClock(SHADOWS, []));
    expect(vi.getTimerCount()).toBe(0);
    renderHook(() => useShadowClock(SHADOWS, away(-1)));
    expect(vi.getTimerCount()).toBe(0);
  });

  it('takes the time afresh when new records arrive, and keeps it for the same ones', () => {
    let missions: Mission[] = [];
    const view = renderHook(() => useShadowClock(SHADOWS, missions));
    vi.setSystemTime(START + 5 * 60_000);
    view.rerender();
    expect(view.result.current).toBe(START);
    missions = away(10 * 60_000);
    view.rerender();
    expect(view.result.current).toBe(START + 5 * 60_000);
    expect(vi.getTimerCount()).toBe(1);
    view.unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
