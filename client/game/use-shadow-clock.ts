import { useEffect, useState } from 'react';
import type { Mission, Shadow } from './game-types';
import { nextShadowWake } from './shadows';

interface Stamp {
  shadows: readonly Shadow[];
  missions: readonly Mission[];
  now: number;
}

/**
 * The time the automations' states and countdowns are drawn at. It is taken
 * afresh when the records change and when the timer wakes; the timer runs
 * only while a shadow is away, armed for the next moment something shown
 * changes (a countdown's minute, a return). An idle page has no timer, and an
 * unchanged reload keeps the same records and time, so nothing redraws for it.
 */
export function useShadowClock(
  shadows: readonly Shadow[],
  missions: readonly Mission[],
  clock: () => number = Date.now,
): number {
  const [stamp, setStamp] = useState<Stamp>(() => ({ shadows, missions, now: clock() }));
  let current = stamp;
  if (stamp.shadows !== shadows || stamp.missions !== missions) {
    current = { shadows, missions, now: clock() };
    setStamp(current);
  }
  const { now } = current;

  useEffect(() => {
    const delay = nextShadowWake(shadows, missions, now);
    if (delay === null) return undefined;
    const timer = setTimeout(() => setStamp({ shadows, missions, now: clock() }), delay);
    return () => clearTimeout(timer);
  }, [shadows, missions, now, clock]);

  return now;
}
