// The automation and mission commands. The service decides every outcome;
// these only ask and read back what the panel shows.
import { apiClient, apiPath, isRecord, listOf, query, recordOf, type ApiClient } from '../../core/api';
import type { DeployBulkResult, InvokeAllResult, ResolveResult } from '../game-types';

export interface DeployOrder {
  mission_type?: string;
  difficulty?: number;
  duration_hours?: number;
}

export interface BulkDeployOrder {
  shadow_id: string | number;
  mission_type: string;
  difficulty: number;
  duration_hours: number;
}

export interface ArmyApi {
  invokeShadow(shadowId: string | number): Promise<void>;
  /** Activates every automation in the state given ("IDLE", the only one the panel uses). */
  invokeAllShadows(statusFilter?: string): Promise<InvokeAllResult>;
  deployMission(shadowId: string | number, order?: DeployOrder): Promise<void>;
  deployMissionsBulk(orders: readonly BulkDeployOrder[]): Promise<DeployBulkResult>;
  resolveMissions(): Promise<ResolveResult>;
  getGameParty(): Promise<unknown>;
  setPartyBulk(body: unknown): Promise<unknown>;
}

export function createArmyApi(api: ApiClient = apiClient): ArmyApi {
  const user = () => api.requireUserId();
  const post = (path: string, body?: unknown) =>
    api.request<unknown>(path, { method: 'POST', ...(body === undefined ? {} : { body: JSON.stringify(body) }) });

  return {
    async invokeShadow(shadowId) {
      await post(apiPath`/game/shadows/${shadowId}/invoke`);
    },
    invokeAllShadows: (statusFilter = 'IDLE') =>
      post(apiPath`/game/shadows/${user()}/invoke-all` + query({ status_filter: statusFilter })).then(
        (body) => recordOf<InvokeAllResult>(body) ?? {},
      ),
    async deployMission(shadowId, { mission_type = 'RESOURCE_GATHER', difficulty = 3, duration_hours = 4 } = {}) {
      await post(apiPath`/game/missions/${shadowId}/deploy`, { mission_type, difficulty, duration_hours, rewards: {} });
    },
    deployMissionsBulk: (orders) =>
      post(
        apiPath`/game/missions/deploy-bulk/${user()}`,
        orders.map((order) => ({ ...order, rewards: {} })),
      ).then((body) => recordOf<DeployBulkResult>(body) ?? {}),
    resolveMissions: () =>
      post('/game/missions/resolve').then((body) => {
        const result = recordOf<ResolveResult>(body) ?? {};
        return { ...result, outcomes: listOf(isRecord(body) ? body.outcomes : undefined) };
      }),
    getGameParty: () => api.request<unknown>(apiPath`/game/party/${user()}`),
    setPartyBulk: (body) => post(apiPath`/game/party/set-bulk/${user()}`, body),
  };
}

export const armyApi: ArmyApi = createArmyApi();
