// The numbers beside navigation entries. The shell knows no feature: the
// composition root hands it one source per badge (which page, how to count,
// which live events change the count). Each source is loaded when the
// navigation is first shown and again through live refresh; a failed load is
// ignored and keeps the last number.
import { useEffect, useState } from 'react';
import { liveClient } from '../live/live';
import type { LiveClient } from '../live/live-client';
import { registerLiveRefresh, REFRESH_INTERVAL_MS } from '../services/live-refresh';
import type { PageId } from './page-list';

export interface NavBadgeSource {
  page: PageId;
  /** The number to show; a badge shows only above zero. */
  count: () => Promise<number>;
  /** Live event types that change the count ("SYNC" always does). */
  eventTypes: readonly string[];
  /** What the number means, for assistive technology (e.g. "3 abertas"); the number alone by default. */
  describe?: (count: number) => string;
}

export interface NavBadge {
  value: number;
  /** The number shown. */
  text: string;
  /** Read after the entry's name by assistive technology. */
  description: string;
}

export type NavBadgeCounts = ReadonlyMap<PageId, NavBadge>;

export function useNavBadges(
  sources: readonly NavBadgeSource[],
  client: LiveClient = liveClient,
  intervalMs: number = REFRESH_INTERVAL_MS,
): NavBadgeCounts {
  const [counts, setCounts] = useState<NavBadgeCounts>(() => new Map());

  useEffect(() => {
    let gone = false;
    const registrations = sources.map(({ page, count, eventTypes, describe = String }) => {
      // Loads may overlap (the first one and a refresh): the newest that answers wins.
      let started = 0;
      let answered = 0;
      const load = async () => {
        const ticket = ++started;
        const value = await count();
        if (gone || ticket < answered || !Number.isFinite(value)) return;
        answered = ticket;
        setCounts((current) => {
          if (current.get(page)?.text === String(value)) return current;
          return new Map(current).set(page, { text: String(value), description: describe(value), value });
        });
      };
      load().catch(() => undefined);
      return registerLiveRefresh({ loader: load, eventTypes, intervalMs, subscribe: client.subscribe });
    });
    return () => {
      gone = true;
      for (const registration of registrations) registration.stop();
    };
  }, [sources, client, intervalMs]);

  return counts;
}

/** The badge of a page, or null when it shows none (nothing counted yet, or not above zero). */
export function badgeOf(counts: NavBadgeCounts | undefined, page: PageId): NavBadge | null {
  const badge = counts?.get(page);
  return badge && badge.value > 0 ? badge : null;
}

/** The number beside an entry, and its meaning for assistive technology. */
export function NavBadgeMark({ badge }: { badge: NavBadge | null }) {
  if (!badge) return null;
  return (
    <>
      <span className="qv-nav-badge" aria-hidden="true">
        {badge.text}
      </span>
      {/* A space between the entry's name and the description; a flex entry draws none. */}{' '}
      <span className="visually-hidden">({badge.description})</span>
    </>
  );
}
