// The download figures: read at once, every minute while the window is
// visible, and again when it becomes visible; one read at a time. A 403 means
// the account may not see them: the section goes away and stops asking.
import { useCallback, useEffect, useRef, useState } from 'react';
import { statusOf } from '../../core/api';
import { DEFAULT_DOWNLOAD_DAYS, type AnalyticsApi } from './analytics-api';

export const DOWNLOAD_POLL_MS = 60_000;
export const DOWNLOAD_PERIODS = [7, 30, 90, 365] as const;

export interface DownloadMetricsState {
  /** The last answer, null before one or after a change of period. */
  data: Record<string, unknown> | null;
  error: string | null;
  loading: boolean;
  /** The account may not see the figures. */
  forbidden: boolean;
  /** When the shown answer was read. */
  readAt: number | null;
  days: number;
  setDays(days: number): void;
  reload(): void;
}

const visible = () => document.visibilityState !== 'hidden';

export function useDownloadMetrics(api: AnalyticsApi, now: () => number = Date.now): DownloadMetricsState {
  const [days, setDaysState] = useState<number>(DEFAULT_DOWNLOAD_DAYS);
  const [data, setData] = useState<Record<string, unknown> | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const [forbidden, setForbidden] = useState(false);
  const [readAt, setReadAt] = useState<number | null>(null);

  const running = useRef(false);
  // A read asked for while another ran (a new period): it starts when that one ends.
  const pending = useRef(false);
  const daysRef = useRef(days);
  const stopped = useRef(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const clearTimer = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };

  const load = useCallback(async (): Promise<void> => {
    if (stopped.current) return;
    if (running.current) {
      pending.current = true;
      return;
    }
    running.current = true;
    clearTimer();
    setLoading(true);
    const asked = daysRef.current;
    try {
      const answer = await api.getDownloadMetrics(asked);
      if (asked === daysRef.current && !stopped.current) {
        setData(answer);
        setError(null);
        setReadAt(now());
      }
    } catch (failure) {
      if (statusOf(failure) === 403) {
        stopped.current = true;
        setForbidden(true);
        setData(null);
        setError(null);
      } else if (asked === daysRef.current) {
        setError(failure instanceof Error ? failure.message : String(failure));
      }
    } finally {
      running.current = false;
      setLoading(false);
    }
    if (pending.current) {
      pending.current = false;
      void load();
    } else if (!stopped.current && visible()) {
      timer.current = setTimeout(() => void load(), DOWNLOAD_POLL_MS);
    }
  }, [api, now]);

  useEffect(() => {
    stopped.current = false;
    void load();
    const onVisibility = () => {
      if (!visible()) clearTimer();
      else if (!running.current) void load();
    };
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      stopped.current = true;
      document.removeEventListener('visibilitychange', onVisibility);
      clearTimer();
    };
  }, [load]);

  const setDays = useCallback(
    (next: number) => {
      if (next === daysRef.current) return;
      daysRef.current = next;
      setDaysState(next);
      setData(null);
      setError(null);
      setReadAt(null);
      void load();
    },
    [load],
  );

  return { data, error, loading, forbidden, readAt, days, setDays, reload: () => void load() };
}
