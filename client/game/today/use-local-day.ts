import { useEffect, useState } from 'react';
import { localDateKey } from '../../core/base';

/** Milliseconds from `at` to the next local midnight. */
export function msToMidnight(at: Date): number {
  const midnight = new Date(at.getFullYear(), at.getMonth(), at.getDate() + 1);
  return midnight.getTime() - at.getTime();
}

/**
 * Today's local date, "YYYY-MM-DD"; it turns at midnight, and is read again
 * when the window comes back (timers sleep with a suspended machine).
 */
export function useLocalDay(now: () => Date = () => new Date()): string {
  const [today, setToday] = useState(() => localDateKey(now()));
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout>;
    const check = () => {
      const at = now();
      setToday(localDateKey(at));
      clearTimeout(timer);
      // A little after midnight, so the clock has surely turned.
      timer = setTimeout(check, msToMidnight(at) + 1000);
    };
    check();
    document.addEventListener('visibilitychange', check);
    return () => {
      clearTimeout(timer);
      document.removeEventListener('visibilitychange', check);
    };
    // The clock is read through the first `now` given; pages pass none.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  return today;
}
