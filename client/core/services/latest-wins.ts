// "Latest started wins" for loads that may overlap (live refresh, a manual
// sync, the reload after an action). Every load takes a number when it starts;
// an answer is applied only when no higher-numbered one has been applied
// before it, so a slow older load never brings back what a newer one replaced.
// One order per purpose: loads of different things do not compete.
import { useRef } from 'react';

export interface LatestWins {
  /** Takes the next number; a local change that must outrank older loads takes one too. */
  start(): number;
  /** True while `load` is the most recently started number. */
  isLatest(load: number): boolean;
  /**
   * Applies `load` to `part` (a record, the columns…) unless a higher number
   * was applied there already; true when the caller may store its answer.
   */
  claim(load: number, part?: string): boolean;
  /** The highest number applied to `part`, 0 when none was. */
  applied(part?: string): number;
  /** Takes a number and applies it to `part` at once: a local change that outranks every load started before it. */
  note(part?: string): number;
}

const WHOLE = '';

export function createLatestWins(): LatestWins {
  let started = 0;
  const owners = new Map<string, number>();
  const applied = (part: string = WHOLE) => owners.get(part) ?? 0;
  return {
    start: () => ++started,
    isLatest: (load) => load === started,
    claim(load, part = WHOLE) {
      if (applied(part) > load) return false;
      owners.set(part, load);
      return true;
    },
    applied,
    note(part = WHOLE) {
      const load = ++started;
      owners.set(part, load);
      return load;
    },
  };
}

/** One order for the lifetime of the component. */
export function useLatestWins(): LatestWins {
  const order = useRef<LatestWins | null>(null);
  order.current ??= createLatestWins();
  return order.current;
}
