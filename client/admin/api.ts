// The console's endpoints, one typed method each, over the request helper.
import { apiClient, type ApiClient } from '../core/api';

export interface AdminAccess {
  /** What the signed-in user may do in the console; empty for everyone else. */
  capabilities: string[];
}

export interface AdminApi {
  access(): Promise<AdminAccess>;
}

export function createAdminApi(api: ApiClient = apiClient): AdminApi {
  return {
    async access() {
      const body = await api.request<{ capabilities?: unknown } | null>('/admin/access');
      const list = Array.isArray(body?.capabilities) ? body.capabilities : [];
      return { capabilities: list.filter((item): item is string => typeof item === 'string') };
    },
  };
}

export const adminApi: AdminApi = createAdminApi();
