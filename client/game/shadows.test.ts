import { describe, expect, it } from 'vitest';
import type { Mission, Shadow } from './game-types';
import { nextShadowWake, returnsIn, runningMission, shadowState } from './shadows';

const NOW = Date.parse('2031-03-10T12:00:00Z');
const at = (ms: number) => new Date(NOW + ms).toISOString();
const shadow = (id: string): Shadow => ({ id, name: id });
const mission = (shadowId: string, status: string, completesIn: number, type = 'RECON'): Mission => ({
  shadow_id: shadowId,
  status,
  mission_type: type,
  completes_at: at(completesIn),
});

describe('shadow state', () => {
  it.each<[string, Mission[], string]>([
    ['no mission', [], 'IDLE'],
    ['only a completed mission', [mission('a', 'COMPLETED', 60_000)], 'IDLE'],
    ['a running mission still away', [mission('a', 'RUNNING', 1)], 'MISSION'],
    ['a running mission whose return has passed', [mission('a', 'RUNNING', -5 * 60_000)], 'READY'],
    ['a running mission returning exactly now', [mission('a', 'RUNNING', 0)], 'READY'],
    ['another shadow’s mission', [mission('b', 'RUNNING', -1)], 'IDLE'],
    // Of two running missions the later one in the list decides, either way round.
    ['two running: the later is away', [mission('a', 'RUNNING', -1), mission('a', 'RUNNING', 60_000)], 'MISSION'],
    ['two running: the later is back', [mission('a', 'RUNNING', 60_000), mission('a', 'RUNNING', -1)], 'READY'],
    ['a running mission without a return time', [{ shadow_id: 'a', status: 'RUNNING' }], 'MISSION'],
  ])('%s → %s', (_name, missions, state) => {
    expect(shadowState(runningMission(shadow('a'), missions), NOW)).toBe(state);
  });

  it.each<[number, string]>([
    [2 * 3_600_000 + 5 * 60_000 + 30_000, 'retorna em 2h 5m'],
    [59 * 60_000, 'retorna em 59m'],
    [30_000, 'retorna em 0m'],
  ])('%i ms before the return reads "%s"', (left, text) => {
    expect(returnsIn(mission('a', 'RUNNING', left), NOW)).toBe(text);
  });
});

describe('when the shadows need the clock again', () => {
  it.each<[string, Shadow[], Mission[], number | null]>([
    ['nobody away', [shadow('a')], [], null],
    ['only shadows already back', [shadow('a')], [mission('a', 'RUNNING', -1)], null],
    ['a mission of a shadow not shown', [shadow('a')], [mission('b', 'RUNNING', 90_000)], null],
    ['a return in 40 s', [shadow('a')], [mission('a', 'RUNNING', 40_000)], 40_000],
    // The countdown reads 1m until the next 30 s have passed, then 0m.
    ['a return in 90 s: the countdown’s next minute', [shadow('a')], [mission('a', 'RUNNING', 90_000)], 30_000],
    ['a return in exactly 2 min', [shadow('a')], [mission('a', 'RUNNING', 120_000)], 60_000],
    [
      'several away: the soonest change',
      [shadow('a'), shadow('b')],
      [mission('a', 'RUNNING', 3 * 3_600_000 + 50_000), mission('b', 'RUNNING', 70_000)],
      10_000,
    ],
  ])('%s', (_name, shadows, missions, wake) => {
    expect(nextShadowWake(shadows, missions, NOW)).toBe(wake);
  });
});
