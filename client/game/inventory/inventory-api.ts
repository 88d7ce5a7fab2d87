// The inventory's endpoints. Reads go through the request helper; the four
// item actions are sent directly, so a refusal of one of them (a 401
// included) is answered here and signs nobody out.
import {
  apiClient,
  apiPath,
  directRequest,
  isRecord,
  listOf,
  numberOr,
  type ApiClient,
  type DirectRequest,
} from '../../core/api';
import type { InventoryItem } from '../game-types';
import type { SaleAnswer } from './sell-batches';

export type ItemId = string | number;

export interface InventoryApi {
  getInventory(): Promise<InventoryItem[]>;
  getEquipmentBonus(): Promise<Record<string, unknown>>;
  equip(id: ItemId): Promise<void>;
  unequip(id: ItemId): Promise<void>;
  sellOne(id: ItemId): Promise<void>;
  /** At most 100 ids; the failure carries the service's detail text. */
  sellBulk(ids: readonly ItemId[]): Promise<SaleAnswer>;
}

/** What a bulk sale answered: gold and count under either of their names, else 0 and the ids sent. */
export function saleAnswerOf(body: unknown, sent: number): SaleAnswer {
  const answer = isRecord(body) ? body : {};
  return {
    gold: numberOr(answer.gold_earned) ?? numberOr(answer.total_gold) ?? 0,
    sold: numberOr(answer.sold_count) ?? numberOr(answer.count) ?? sent,
  };
}

export function createInventoryApi(api: ApiClient = apiClient, direct: DirectRequest = directRequest): InventoryApi {
  const user = () => api.requireUserId();

  return {
    getInventory: () =>
      api.request<unknown>(apiPath`/game/inventory/${user()}`).then((body) => listOf<InventoryItem>(body)),
    getEquipmentBonus: () =>
      api.request<unknown>(apiPath`/game/equipment-bonus/${user()}`).then((body) => {
        const bonus = isRecord(body) ? body.bonus : undefined;
        return isRecord(bonus) ? bonus : {};
      }),
    async equip(id) {
      await direct(apiPath`/game/inventory/${user()}/equip/${id}`, { json: true });
    },
    async unequip(id) {
      await direct(apiPath`/game/inventory/${user()}/unequip/${id}`, { json: true });
    },
    async sellOne(id) {
      await direct(apiPath`/game/inventory/${user()}/sell/${id}`);
    },
    sellBulk: (ids) =>
      direct(apiPath`/game/inventory/${user()}/sell-bulk`, { body: { item_ids: ids } }).then((body) =>
        saleAnswerOf(body, ids.length),
      ),
  };
}

export const inventoryApi: InventoryApi = createInventoryApi();
