// The records of the "Hoje" page and how they load: a primary load (profile,
// penalties, today's activity) the page waits for, a secondary load for the
// rest, each record allowed to fail on its own; both go out at once. Loads may
// overlap (live refresh, the Sync button, a distribution); per record the
// answer of the most recently started load wins, and an unchanged answer keeps
// the object shown so nothing redraws. At start the page loads once, beside a
// background sync whose own SYNC event reloads nothing (see own-syncs.ts).
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { errorMessage, localDateKey } from '../../core/base';
import { statusOf } from '../../core/api';
import { liveClient, triggerSync, type LiveClient, type SyncAnswer } from '../../core/live';
import { accountCache, useLatestWins, useLiveRefresh, type AccountCache } from '../../core/services';
import { gameApi, type GameApi } from '../game-api';
import type {
  DailySurvival,
  ExpLogEntry,
  GameProfile,
  GameQuest,
  HuntCardLists,
  Mission,
  Penalty,
  RecurringQuest,
  Shadow,
  Skill,
} from '../game-types';
import { createOwnSyncs } from './own-syncs';
import { isEmergency } from './today-figures';

export const PROFILE_CACHE_KEY = 'game:profile';

export const REFRESH_EVENT_TYPES = [
  'CARD',
  'QUEST',
  'MISSION',
  'SHADOW',
  'EXP',
  'LEVEL',
  'RANK',
  'CLASS',
  'STAMINA',
  'PENALTY',
  'DAILY',
  'INVENTORY',
  'POMODORO',
  'SPRINT',
  'SYNC',
];

export interface DailyRecord {
  /** The local date the record was asked for. */
  date: string;
  record: DailySurvival;
}

export interface TodayRecords {
  profile: GameProfile | null;
  /** When the profile shown was stored, if it comes from the cache. */
  cachedProfileAt: number | null;
  penalties: Penalty[];
  daily: DailyRecord | null;
  skills: Skill[];
  shadows: Shadow[];
  missions: Mission[];
  quests: GameQuest[];
  expLog: ExpLogEntry[];
  recurring: RecurringQuest[];
  huntCards: HuntCardLists;
  /** Names of the records whose last load failed. */
  failed: string[];
  /** When the last secondary load finished. */
  secondaryAt: number | null;
}

const EMPTY: TodayRecords = {
  profile: null,
  cachedProfileAt: null,
  penalties: [],
  daily: null,
  skills: [],
  shadows: [],
  missions: [],
  quests: [],
  expLog: [],
  recurring: [],
  huntCards: { to_do: [], doing: [] },
  failed: [],
  secondaryAt: null,
};

type RecordKey = keyof TodayRecords;

/** An answer dropped because the session changed while it ran. */
const SESSION_REPLACED = 499;

export interface TodayState {
  records: TodayRecords;
  /** Until the first primary load finishes. */
  loading: boolean;
  /** What stopped the primary load, if anything did. */
  error: string | null;
  fullReload(): Promise<void>;
  /** Asks the service to sync now, then reloads. */
  forceSync(): Promise<void>;
}

export interface TodayOptions {
  /** Today's local date; a new day reloads everything. */
  today: string;
  api?: GameApi;
  cache?: AccountCache;
  sync?: (force: boolean) => Promise<SyncAnswer>;
  now?: () => Date;
  live?: LiveClient;
}

export function useTodayRecords({
  today,
  api = gameApi,
  cache = accountCache,
  sync = triggerSync,
  now = () => new Date(),
  live = liveClient,
}: TodayOptions): TodayState {
  const [records, setRecords] = useState<TodayRecords>(EMPTY);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);

  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  // Load numbers: the newest started load that answered a record owns it.
  const order = useLatestWins();
  const claim = useCallback(
    (key: RecordKey, load: number): boolean => alive.current && order.claim(load, key),
    [order],
  );

  /** Stores a record, keeping the shown object when the answer is the same. */
  const store = useCallback(<K extends RecordKey>(key: K, value: TodayRecords[K]) => {
    setRecords((current) =>
      JSON.stringify(current[key]) === JSON.stringify(value) ? current : { ...current, [key]: value },
    );
  }, []);

  const deps = useRef({ api, cache, sync, now });
  deps.current = { api, cache, sync, now };

  const primaryLoad = useCallback(async () => {
    // A page that is gone asks for nothing: without a session, asking would sign out again.
    if (!alive.current) return;
    const { api: game, cache: store_, now: clock } = deps.current;
    const load = order.start();
    setError(null);
    try {
      const date = localDateKey(clock());
      const [profile, penalties, daily] = await Promise.allSettled([
        game.getGameProfile(),
        game.getGamePenalties(),
        game.getDailySurvival(date),
      ]);
      const failed: string[] = [];
      const replaced = [profile, penalties, daily].some(
        (answer) => answer.status === 'rejected' && statusOf(answer.reason) === SESSION_REPLACED,
      );
      if (replaced) return;

      if (profile.status === 'fulfilled' && profile.value) {
        if (claim('profile', load)) {
          store('profile', profile.value);
          store('cachedProfileAt', null);
          store_.write(PROFILE_CACHE_KEY, profile.value);
        }
      } else {
        const cached = store_.read<GameProfile>(PROFILE_CACHE_KEY);
        if (cached && claim('profile', load)) {
          store('profile', cached.data);
          store('cachedProfileAt', cached.at);
        } else {
          failed.push('profile');
        }
      }
      if (penalties.status === 'fulfilled') {
        if (claim('penalties', load)) store('penalties', penalties.value);
      } else failed.push('penalties');
      if (daily.status === 'fulfilled') {
        if (claim('daily', load)) store('daily', daily.value ? { date, record: daily.value } : null);
      } else failed.push('daily');

      if (claim('failed', load)) store('failed', failed);
    } catch (thrown) {
      if (alive.current && statusOf(thrown) !== SESSION_REPLACED) setError(errorMessage(thrown));
    } finally {
      if (alive.current) setLoading(false);
    }
  }, [store, claim, order]);

  /**
   * The secondary records. Their requests go out at once; their failed names
   * join the list only after `primaryDone`, the primary load started with them,
   * which replaces the list.
   */
  const secondaryLoad = useCallback(
    async (primaryDone: Promise<void> = Promise.resolve()) => {
      if (!alive.current) return;
      const { api: game } = deps.current;
      const load = order.start();
      try {
        const requests: [RecordKey, string, () => Promise<TodayRecords[RecordKey]>][] = [
          ['skills', 'skills', () => game.getGameSkills()],
          ['shadows', 'shadows', () => game.getGameShadows()],
          ['missions', 'missions', () => game.getGameMissions()],
          ['quests', 'quests', () => game.getGameQuests('ACTIVE')],
          ['expLog', 'expLog', () => game.getGameExpLog()],
          ['recurring', 'recurring', () => game.getRecurringQuests()],
        ];
        const answers = await Promise.allSettled(requests.map(([, , call]) => call()));
        if (answers.some((answer) => answer.status === 'rejected' && statusOf(answer.reason) === SESSION_REPLACED)) {
          return;
        }
        const failed: string[] = [];
        answers.forEach((answer, index) => {
          const [key, name] = requests[index] as (typeof requests)[number];
          if (answer.status === 'fulfilled') {
            if (claim(key, load)) store(key, answer.value);
          } else failed.push(name);
        });
        await primaryDone;
        if (!alive.current) return;
        if (failed.length > 0) {
          setRecords((current) => {
            const added = failed.filter((name) => !current.failed.includes(name));
            return added.length === 0 ? current : { ...current, failed: [...current.failed, ...added] };
          });
        }
        store('secondaryAt', deps.current.now().getTime());
      } catch (thrown) {
        console.error('Secondary data fetch failed:', thrown);
      }
    },
    [store, claim, order],
  );

  // Both waves at once: the secondary records do not depend on the primary ones.
  const reloadsRunning = useRef(0);
  const fullReload = useCallback(async () => {
    reloadsRunning.current += 1;
    try {
      const primary = primaryLoad();
      await Promise.all([primary, secondaryLoad(primary)]);
    } finally {
      reloadsRunning.current -= 1;
    }
  }, [primaryLoad, secondaryLoad]);

  const ownSyncs = useMemo(() => createOwnSyncs(), []);
  const syncOwn = useCallback((force: boolean) => ownSyncs.track(deps.current.sync(force)), [ownSyncs]);

  // The button's sync is followed by a reload of its own: the person asked to see the records now.
  const forceSync = useCallback(async () => {
    try {
      await syncOwn(true);
      await fullReload();
    } catch (thrown) {
      console.error('Force sync failed:', thrown);
    }
  }, [fullReload, syncOwn]);

  // First display, and again on a new day: every record and a background sync, all at once.
  // What the sync changes arrives as live events, which reload the page.
  useEffect(() => {
    void fullReload();
    syncOwn(false).catch((thrown: unknown) => console.error('Background sync failed:', thrown));
  }, [today, fullReload, syncOwn]);

  const liveWithoutOwnSyncs = useMemo(() => ownSyncs.filter(live, () => reloadsRunning.current > 0), [ownSyncs, live]);
  useLiveRefresh(fullReload, REFRESH_EVENT_TYPES, undefined, liveWithoutOwnSyncs);

  // Focus cards: once the primary and the secondary load are in (the quests
  // tell whether an urgent one leads) and none does, and after every secondary
  // load; an answer for an outdated trigger is dropped.
  const urgent = records.quests.some(isEmergency);
  useEffect(() => {
    if (loading || urgent || records.secondaryAt === null) return undefined;
    let current = true;
    deps.current.api
      .getActiveHuntCards()
      .catch(() => ({ to_do: [], doing: [] }))
      .then((lists) => {
        if (current && alive.current) store('huntCards', lists);
      });
    return () => {
      current = false;
    };
  }, [loading, urgent, records.secondaryAt, store]);

  return { records, loading, error, fullReload, forceSync };
}
