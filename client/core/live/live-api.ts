import { apiClient, type ApiClient } from '../api/api-client';

/** What the service answers to a sync: whether it was forced, and the time it stamped it with. */
export interface SyncAnswer {
  forced: boolean;
  /** The service's time of the sync (ISO text); null when the answer names none. */
  syncedAt: string | null;
}

export interface LiveApi {
  /** Asks the service to pull fresh data from its sources. */
  triggerSync(force?: boolean): Promise<SyncAnswer>;
}

export function createLiveApi(api: ApiClient = apiClient): LiveApi {
  return {
    async triggerSync(force = false) {
      const answer = await api.request<unknown>(force ? '/sync?force=true' : '/sync', { method: 'POST' });
      const fields = typeof answer === 'object' && answer !== null ? (answer as Record<string, unknown>) : {};
      return {
        forced: typeof fields.forced === 'boolean' ? fields.forced : force,
        syncedAt: typeof fields.synced_at === 'string' ? fields.synced_at : null,
      };
    },
  };
}

const liveApi = createLiveApi();
export const triggerSync = (force = false): Promise<SyncAnswer> => liveApi.triggerSync(force);
