import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createLatestWins } from './latest-wins';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

/**
 * Starts one load per entry of `answersAfterMs` (in that order, 10 ms apart),
 * each answering its own name after its delay, and stores what `claim` lets
 * through. Gives the stored answers in the order they were stored.
 */
async function overlap(answersAfterMs: number[]): Promise<string[]> {
  const order = createLatestWins();
  const stored: string[] = [];
  answersAfterMs.forEach((delay, index) => {
    setTimeout(() => {
      const load = order.start();
      setTimeout(() => {
        if (order.claim(load)) stored.push(`load ${index + 1}`);
      }, delay);
    }, index * 10);
  });
  await vi.runAllTimersAsync();
  return stored;
}

describe('latest started wins', () => {
  it.each<[string, number[], string[]]>([
    ['one load', [100], ['load 1']],
    ['two loads answering in order', [50, 50], ['load 1', 'load 2']],
    ['a slow older load answering after a newer one', [500, 50], ['load 2']],
    ['three loads, the middle one slowest', [50, 900, 100], ['load 1', 'load 3']],
    ['three loads answering in reverse', [900, 500, 100], ['load 3']],
    ['the newest answering first, the others never after it', [300, 200, 10], ['load 3']],
  ])('%s', async (_case, delays, stored) => {
    expect(await overlap(delays)).toEqual(stored);
  });

  it('keeps the parts apart: a newer load owns only the parts it answered', () => {
    const order = createLatestWins();
    const older = order.start();
    const newer = order.start();
    expect(order.claim(newer, 'profile')).toBe(true);
    // The newer load failed for the penalties; the older one's answer is still the best there is.
    expect(order.claim(older, 'penalties')).toBe(true);
    expect(order.claim(older, 'profile')).toBe(false);
    expect(order.applied('profile')).toBe(newer);
    expect(order.applied('penalties')).toBe(older);
    expect(order.applied('skills')).toBe(0);
  });

  it('tells the most recently started load, answered or not', () => {
    const order = createLatestWins();
    const first = order.start();
    expect(order.isLatest(first)).toBe(true);
    const second = order.start();
    expect([order.isLatest(first), order.isLatest(second)]).toEqual([false, true]);
  });

  it('a noted local change outranks every load started before it, not those after', () => {
    const order = createLatestWins();
    const before = order.start();
    const change = order.note('local');
    const after = order.start();
    expect(change).toBeGreaterThan(before);
    expect(order.applied('local') < before).toBe(false);
    expect(order.applied('local') < after).toBe(true);
    // A note takes a number like a load: the load started before it is no longer the latest.
    expect(order.isLatest(before)).toBe(false);
  });
});
