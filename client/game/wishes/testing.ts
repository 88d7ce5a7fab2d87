// A wishes api for tests whose answers the test gives, call by call.
import type { RecurringQuest } from '../game-types';
import type { Wish, WishesApi } from './wishes-api';

type Waiting = { name: string; resolve(value: unknown): void; reject(error: unknown): void };

export function scriptedWishesApi() {
  const calls: string[] = [];
  const waiting: Waiting[] = [];
  const fixed = new Map<string, () => unknown>();

  const call = <T>(name: string): Promise<T> => {
    calls.push(name);
    const answer = fixed.get(name) ?? fixed.get(name.split(' ')[0] as string);
    if (answer) {
      try {
        return Promise.resolve(answer() as T);
      } catch (error) {
        return Promise.reject(error);
      }
    }
    return new Promise<T>((resolve, reject) =>
      waiting.push({ name, resolve: resolve as (value: unknown) => void, reject }),
    );
  };

  const api: WishesApi = {
    listWishes: () => call<Wish[]>('list'),
    getWishQuests: (id) => call<RecurringQuest[]>(`quests ${id}`),
    planWish: (title) => call<undefined>(`plan ${title}`),
    updateWish: (id, status) => call<undefined>(`update ${id} ${status}`),
    deleteWish: (id) => call<undefined>(`delete ${id}`),
  };

  return {
    api,
    calls,
    /** Every later call named `name` (or of that kind, e.g. "quests") answers at once; a throw rejects. */
    always(name: string, value: () => unknown) {
      fixed.set(name, value);
    },
    /** Settles the oldest waiting call named `name` (the newest with `newest`). */
    settle(name: string, value: unknown, failed = false, newest = false) {
      const index = newest
        ? waiting.findLastIndex((entry) => entry.name === name)
        : waiting.findIndex((entry) => entry.name === name);
      if (index < 0) throw new Error(`no waiting call ${name}`);
      const [entry] = waiting.splice(index, 1) as [Waiting];
      if (failed) entry.reject(value);
      else entry.resolve(value);
    },
  };
}
