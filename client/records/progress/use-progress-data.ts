// The progress page's records: the summary through the account cache (a
// cached copy, marked stale, when the service cannot answer), and the game
// profile and points log, each of which may fail alone and then hides only its
// chart. Loads overlap (live events, "Atualizar"), so the newest started load
// wins per record; an answer equal to the shown one keeps the shown object, so
// an unchanged refresh draws no chart again.
import { useCallback, useEffect, useState } from 'react';
import { statusOf } from '../../core/api';
import { accountCache, useLatestWins, useLiveRefresh, type AccountCache } from '../../core/services';
import type { ProgressGameApi } from '../../game';
import type { AnalyticsApi } from './analytics-api';

export const SUMMARY_CACHE_KEY = 'analytics';
export const PROGRESS_EXP_LOG_LIMIT = 60;
export const PROGRESS_LIVE_EVENTS = ['CARD', 'EXP', 'STUDY', 'SPRINT'] as const;

/** A game record: not read yet, read (its value), or failed (its chart is hidden). */
export type GameRead<T> = { state: 'loading' } | { state: 'ready'; value: T } | { state: 'failed' };

export interface ProgressData {
  summary: Record<string, unknown> | null;
  /** When the shown summary came from the cache because the service failed. */
  staleAt: number | null;
  error: string | null;
  loading: boolean;
  attributes: GameRead<unknown>;
  expLog: GameRead<unknown[]>;
  reload(): Promise<void>;
}

export interface ProgressServices {
  analytics: AnalyticsApi;
  game: ProgressGameApi;
  cache?: AccountCache;
}

const sameJson = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

/** Keeps the shown value when the new one reads the same. */
function keepIfSame<T>(next: T) {
  return (current: T) => (sameJson(current, next) ? current : next);
}

export function useProgressData({ analytics, game, cache = accountCache }: ProgressServices): ProgressData {
  const order = useLatestWins();
  const [summary, setSummary] = useState<Record<string, unknown> | null>(null);
  const [staleAt, setStaleAt] = useState<number | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  const [attributes, setAttributes] = useState<GameRead<unknown>>({ state: 'loading' });
  const [expLog, setExpLog] = useState<GameRead<unknown[]>>({ state: 'loading' });

  const reload = useCallback(async () => {
    const load = order.start();
    setLoading(true);
    const summaryRead = cache
      .load(SUMMARY_CACHE_KEY, () => analytics.getAnalytics())
      .then(
        (answer) => {
          if (!order.claim(load, 'summary')) return;
          setSummary(keepIfSame<Record<string, unknown> | null>(answer.data));
          setStaleAt(answer.stale ? answer.at : null);
          setError(null);
        },
        (failure: unknown) => {
          if (statusOf(failure) === 499 || !order.claim(load, 'summary')) return;
          setError(failure instanceof Error ? failure.message : String(failure));
        },
      );
    const profileRead = game.getGameProfile().then(
      (profile) => {
        if (!order.claim(load, 'attributes')) return;
        const value = profile?.attributes ?? null;
        setAttributes(keepIfSame<GameRead<unknown>>({ state: 'ready', value }));
      },
      (failure: unknown) => {
        if (statusOf(failure) !== 499 && order.claim(load, 'attributes')) setAttributes({ state: 'failed' });
      },
    );
    const logRead = game.getGameExpLog(PROGRESS_EXP_LOG_LIMIT).then(
      (entries) => {
        if (order.claim(load, 'expLog'))
          setExpLog(keepIfSame<GameRead<unknown[]>>({ state: 'ready', value: entries ?? [] }));
      },
      (failure: unknown) => {
        if (statusOf(failure) !== 499 && order.claim(load, 'expLog')) setExpLog({ state: 'failed' });
      },
    );
    await Promise.all([summaryRead, profileRead, logRead]);
    if (order.isLatest(load)) setLoading(false);
  }, [analytics, game, cache, order]);

  useEffect(() => {
    void reload();
  }, [reload]);
  useLiveRefresh(reload, PROGRESS_LIVE_EVENTS);

  return { summary, staleAt, error, loading, attributes, expLog, reload };
}
