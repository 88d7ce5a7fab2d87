// A wishes api for tests whose answers the test gives, call by call.
import { scriptedCalls } from '../../core/base/testing/scripted-calls';
import type { RecurringQuest } from '../game-types';
import type { Wish, WishesApi } from './wishes-api';

export function scriptedWishesApi() {
  const script = scriptedCalls();
  const { call } = script;
  const api: WishesApi = {
    listWishes: () => call<Wish[]>('list'),
    getWishQuests: (id) => call<RecurringQuest[]>(`quests ${id}`),
    planWish: (title) => call<undefined>(`plan ${title}`),
    updateWish: (id, status) => call<undefined>(`update ${id} ${status}`),
    deleteWish: (id) => call<undefined>(`delete ${id}`),
  };

  return {
    api,
    ...script,
  };
}
