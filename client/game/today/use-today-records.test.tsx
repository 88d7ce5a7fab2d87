import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api';
import type { SyncAnswer } from '../../core/live';
import { createLiveClient, globalTimers } from '../../core/live/live-client';
import { createFakeStreams } from '../../core/live/testing';
import { createAccountCache } from '../../core/services';
import { createAppStorage, createMemoryStorage } from '../../core/storage';
import type { GameApi } from '../game-api';
import type { GameProfile, GameQuest } from '../game-types';
import { PROFILE_CACHE_KEY, useTodayRecords, type TodayOptions } from './use-today-records';

const HOUR = 3_600_000;
const NOW = Date.parse('2026-12-16T21:30:00-03:00');

/** A game api whose answers the test gives, call by call. */
function scriptedApi() {
  type Answer = { resolve: (value: unknown) => void; reject: (error: unknown) => void };
  const pending = new Map<string, Answer[]>();
  const calls: string[] = [];
  const answers = new Map<string, () => unknown>();
  const call = (name: string) => {
    calls.push(name);
    const fixed = answers.get(name);
    if (fixed) {
      try {
        return Promise.resolve(fixed());
      } catch (error) {
        return Promise.reject(error);
      }
    }
    return new Promise((resolve, reject) => pending.set(name, [...(pending.get(name) ?? []), { resolve, reject }]));
  };
  const api = {
    getGameProfile: () => call('profile'),
    getGamePenalties: () => call('penalties'),
    getDailySurvival: (date: string) => call(`daily ${date}`),
    getGameSkills: () => call('skills'),
    getGameShadows: () => call('shadows'),
    getGameMissions: () => call('missions'),
    getGameQuests: () => call('quests'),
    getGameExpLog: () => call('expLog'),
    getRecurringQuests: () => call('recurring'),
    getActiveHuntCards: () => call('huntCards'),
    distributePoints: () => Promise.resolve(),
  } as unknown as GameApi;
  return {
    api,
    calls,
    /** Every later call of `name` answers at once with `value()` (a throw rejects). */
    always(name: string, value: () => unknown) {
      answers.set(name, value);
    },
    /** Settles the oldest waiting call of `name`. */
    settle(name: string, value: unknown, failed = false) {
      const queue = pending.get(name) ?? [];
      const next = queue.shift();
      if (!next) throw new Error(`no waiting call of ${name}`);
      if (failed) next.reject(value);
      else next.resolve(value);
    },
    /** Settles the newest waiting call of `name`. */
    settleNewest(name: string, value: unknown) {
      const next = (pending.get(name) ?? []).pop();
      if (!next) throw new Error(`no waiting call of ${name}`);
      next.resolve(value);
    },
    waiting: (name: string) => pending.get(name)?.length ?? 0,
  };
}

function setup(script: ReturnType<typeof scriptedApi>, options: Partial<TodayOptions> = {}) {
  const memory = createMemoryStorage();
  const storage = createAppStorage(() => memory);
  let clock = NOW;
  const cache = createAccountCache({ storage, userId: () => 'u1', now: () => clock });
  const streams = createFakeStreams();
  const live = createLiveClient({
    baseUrl: 'http://svc/api/v1',
    currentToken: () => 'tok',
    open: (url) => streams.open(url),
    timers: globalTimers,
    target: new EventTarget(),
  });
  // The background sync never answers unless a test says so: no reload of its own.
  const sync = vi.fn((_force: boolean) => new Promise<SyncAnswer>(() => undefined));
  const view = renderHook((props: Partial<TodayOptions>) =>
    useTodayRecords({
      today: '2026-12-16',
      api: script.api,
      cache,
      sync,
      live,
      now: () => new Date(clock),
      ...options,
      ...props,
    }),
  );
  return { view, cache, sync, setClock: (at: number) => (clock = at) };
}

const profile = (fields: Partial<GameProfile> = {}): GameProfile => ({
  level: 12,
  exp: 300,
  exp_to_next: 1300,
  ...fields,
});
const down = () => {
  throw new TypeError('Failed to fetch');
};

function answerEverythingElse(script: ReturnType<typeof scriptedApi>) {
  for (const name of [
    'penalties',
    'daily 2026-12-16',
    'skills',
    'shadows',
    'missions',
    'quests',
    'expLog',
    'recurring',
  ]) {
    script.always(name, () => []);
  }
  script.always('huntCards', () => ({ to_do: [], doing: [] }));
}

afterEach(() => vi.restoreAllMocks());

describe('the profile when the service cannot give it', () => {
  it.each([
    ['a cache 3 hours old is shown, marked, and not listed as failed', 3, true],
    ['a cache 25 hours old is not used, and the profile is listed', 25, false],
  ])('%s', async (_case, hoursOld, used) => {
    const script = scriptedApi();
    answerEverythingElse(script);
    script.always('profile', down);
    const memory = createMemoryStorage();
    const storage = createAppStorage(() => memory);
    const written = createAccountCache({ storage, userId: () => 'u1', now: () => NOW - hoursOld * HOUR });
    written.write(PROFILE_CACHE_KEY, profile({ level: 9 }));
    const cache = createAccountCache({ storage, userId: () => 'u1', now: () => NOW });
    const { view } = setup(script, { cache });
    await waitFor(() => expect(view.result.current.loading).toBe(false));
    const { records } = view.result.current;
    expect(records.profile?.level).toBe(used ? 9 : undefined);
    expect(records.cachedProfileAt).toBe(used ? NOW - hoursOld * HOUR : null);
    expect(records.failed.includes('profile')).toBe(!used);
  });
});

describe('overlapping loads', () => {
  async function loaded() {
    const script = scriptedApi();
    answerEverythingElse(script);
    const setUp = setup(script);
    script.settle('profile', profile({ unspent_points: 3 }));
    await waitFor(() => expect(setUp.view.result.current.records.secondaryAt).not.toBeNull());
    return { script, ...setUp };
  }

  it('keeps the answer of the newest started load when an older one answers last', async () => {
    const { script, view } = await loaded();
    act(() => {
      void view.result.current.fullReload();
      void view.result.current.fullReload();
    });
    expect(script.waiting('profile')).toBe(2);
    // The newer reload saw the points spent; the older one answers after it.
    await act(async () => script.settleNewest('profile', profile({ unspent_points: 0 })));
    await act(async () => script.settle('profile', profile({ unspent_points: 3 })));
    expect(view.result.current.records.profile?.unspent_points).toBe(0);
  });

  it('drops the answers of a replaced session', async () => {
    const { script, view } = await loaded();
    act(() => void view.result.current.fullReload());
    await act(async () => script.settle('profile', new ApiError('A sessão mudou durante a solicitação.', 499), true));
    expect(view.result.current.records.profile?.unspent_points).toBe(3);
    expect(view.result.current.records.failed).toEqual([]);
    expect(view.result.current.error).toBeNull();
  });

  it('keeps the objects shown when a reload brings the same records', async () => {
    const { script, view, setClock } = await loaded();
    const before = view.result.current.records;
    setClock(NOW + 60_000);
    act(() => void view.result.current.fullReload());
    await act(async () => script.settle('profile', profile({ unspent_points: 3 })));
    await waitFor(() => expect(view.result.current.records.secondaryAt).not.toBe(before.secondaryAt));
    const after = view.result.current.records;
    expect(after.profile).toBe(before.profile);
    expect(after.quests).toBe(before.quests);
    expect(after.skills).toBe(before.skills);
  });
});

describe('the first load', () => {
  it('asks for every record at once, beside the sync, and the sync answering reloads nothing', async () => {
    const script = scriptedApi();
    answerEverythingElse(script);
    let answered: (answer: SyncAnswer) => void = () => {};
    const sync = vi.fn((_force: boolean) => new Promise<SyncAnswer>((resolve) => (answered = resolve)));
    const { view } = setup(script, { sync });
    // Nothing answered yet: the secondary records did not wait for the primary ones.
    expect(script.calls).toEqual([
      'profile',
      'penalties',
      'daily 2026-12-16',
      'skills',
      'shadows',
      'missions',
      'quests',
      'expLog',
      'recurring',
    ]);
    expect(sync.mock.calls).toEqual([[false]]);
    script.settle('profile', profile());
    await waitFor(() => expect(script.calls).toContain('huntCards'));
    await act(async () => answered({ forced: false, syncedAt: new Date(NOW).toISOString() }));
    await act(async () => {});
    expect(view.result.current.records.failed).toEqual([]);
    // Each once: the focus cards after both loads, and no reload after the sync.
    expect(script.calls.length).toBe(10);
    expect(new Set(script.calls).size).toBe(10);
  });

  it('keeps the failure rules with both loads in flight: the primary replaces the list, the secondary adds to it', async () => {
    const script = scriptedApi();
    answerEverythingElse(script);
    let failing = true;
    script.always('skills', () => (failing ? down() : []));
    script.always('penalties', () => (failing ? down() : []));
    const { view } = setup(script);
    // The secondary answers, skills failing, while the primary still waits for its profile.
    await waitFor(() => expect(view.result.current.records.skills).toEqual([]));
    await act(async () => {});
    expect(view.result.current.records.failed).toEqual([]);
    await act(async () => script.settle('profile', profile()));
    await waitFor(() => expect(view.result.current.records.failed).toEqual(['penalties', 'skills']));

    failing = false;
    act(() => void view.result.current.fullReload());
    await act(async () => script.settle('profile', profile()));
    await waitFor(() => expect(view.result.current.records.failed).toEqual([]));
  });
});

describe('a page that is gone', () => {
  it('starts no more requests when it leaves during a reload (no session to ask with)', async () => {
    const script = scriptedApi();
    answerEverythingElse(script);
    const { view } = setup(script);
    script.settle('profile', profile());
    await waitFor(() => expect(view.result.current.records.secondaryAt).not.toBeNull());
    const asked = script.calls.length;

    act(() => void view.result.current.fullReload());
    view.unmount();
    await act(async () => script.settle('profile', profile()));
    // Only the reload's own reads, all made at once before it left; no focus cards after.
    expect(script.calls.slice(asked)).toEqual([
      'profile',
      'penalties',
      'daily 2026-12-16',
      'skills',
      'shadows',
      'missions',
      'quests',
      'expLog',
      'recurring',
    ]);
  });
});

describe('the day', () => {
  it("asks for the local day's record (not UTC's) and the new day's after midnight", async () => {
    const script = scriptedApi();
    answerEverythingElse(script);
    script.always('profile', () => profile());
    script.always('daily 2026-12-17', () => ({ target_met: false, cards_completed: 0 }));
    const { view, setClock } = setup(script);
    await waitFor(() => expect(view.result.current.records.daily?.date).toBe('2026-12-16'));
    expect(script.calls).not.toContain('daily 2026-12-17');

    setClock(Date.parse('2026-12-17T00:00:30-03:00'));
    view.rerender({ today: '2026-12-17' });
    await waitFor(() => expect(view.result.current.records.daily?.date).toBe('2026-12-17'));
  });
});

describe('focus cards', () => {
  it('are not asked for while an urgent quest leads', async () => {
    const script = scriptedApi();
    answerEverythingElse(script);
    const urgent: GameQuest[] = [{ id: 'q1', quest_type: 'EMERGENCY', title: 'Entregar' }];
    script.always('quests', () => urgent);
    script.always('profile', () => profile());
    const { view } = setup(script);
    await waitFor(() => expect(view.result.current.records.quests).toEqual(urgent));
    const asked = script.calls.filter((name) => name === 'huntCards').length;
    act(() => void view.result.current.fullReload());
    await waitFor(() => expect(script.calls.filter((name) => name === 'profile').length).toBe(2));
    await waitFor(() => expect(view.result.current.records.secondaryAt).not.toBeNull());
    // Only the fetch started before the quests arrived; its answer was for an outdated trigger.
    expect(script.calls.filter((name) => name === 'huntCards').length).toBe(asked);
    expect(asked).toBeLessThanOrEqual(1);
  });
});

describe('a load that cannot start', () => {
  it('shows the error when nobody is signed in', async () => {
    const script = scriptedApi();
    answerEverythingElse(script);
    (script.api as { getGameProfile: () => unknown }).getGameProfile = () => {
      throw new ApiError('Sessão sem usuário — entre novamente', 401);
    };
    const { view } = setup(script);
    await waitFor(() => expect(view.result.current.error).toBe('Sessão sem usuário — entre novamente'));
  });
});
