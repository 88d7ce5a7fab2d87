// The wish endpoints. Reads and status changes live under /game/wishes/{user};
// planning is its own service call, /wishes/plan, which creates the wish and
// its linked recurring quests.
import { apiClient, apiPath, listOf, query, type ApiClient } from '../../core/api';
import type { RecurringQuest } from '../game-types';

export type WishStatus = 'ACTIVE' | 'PAUSED' | 'COMPLETED' | 'ABANDONED';

/** A broad goal of the user, planned by the service into recurring quests. */
export interface Wish {
  id?: string | number;
  title?: string | null;
  description?: string | null;
  plan_summary?: string | null;
  status?: string | null;
  created_at?: string | null;
}

export interface WishesApi {
  /** Without a status, every wish. */
  listWishes(status?: string): Promise<Wish[]>;
  getWishQuests(wishId: string | number): Promise<RecurringQuest[]>;
  /** `title` is the wish text as typed; it is sent trimmed. */
  planWish(title: string): Promise<void>;
  updateWish(wishId: string | number, status: WishStatus): Promise<void>;
  deleteWish(wishId: string | number): Promise<void>;
}

const json = (method: string, body: object) => ({ method, body: JSON.stringify(body) });

export function createWishesApi(api: ApiClient = apiClient): WishesApi {
  const user = () => api.requireUserId();
  const wishPath = (wishId: string | number) => apiPath`/game/wishes/${user()}/${wishId}`;

  return {
    listWishes: (status) =>
      api.request<unknown>(apiPath`/game/wishes/${user()}` + query({ status })).then((body) => listOf<Wish>(body)),
    getWishQuests: (wishId) =>
      api.request<unknown>(`${wishPath(wishId)}/quests`).then((body) => listOf<RecurringQuest>(body)),
    async planWish(title) {
      await api.request('/wishes/plan', json('POST', { title: title.trim(), description: '' }));
    },
    async updateWish(wishId, status) {
      await api.request(wishPath(wishId), json('PUT', { status }));
    },
    async deleteWish(wishId) {
      await api.request(wishPath(wishId), { method: 'DELETE' });
    },
  };
}

export const wishesApi: WishesApi = createWishesApi();
