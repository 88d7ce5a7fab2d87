import { apiClient, type ApiClient } from '../api/api-client';

export interface LiveApi {
  /** Asks the service to pull fresh data from its sources; nothing is read from the answer. */
  triggerSync(force?: boolean): Promise<void>;
}

export function createLiveApi(api: ApiClient = apiClient): LiveApi {
  return {
    async triggerSync(force = false) {
      await api.request(force ? '/sync?force=true' : '/sync', { method: 'POST' });
    },
  };
}

const liveApi = createLiveApi();
export const triggerSync = (force = false): Promise<void> => liveApi.triggerSync(force);
