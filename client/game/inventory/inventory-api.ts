// The inventory's endpoints. Reads go through the request helper; the four
// item actions are sent directly, so a refusal of one of them (a 401
// included) is answered here and signs nobody out.
import {
  apiClient,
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
  const user = () => encodeURIComponent(api.requireUserId());
  const item = (id: ItemId) => encodeURIComponent(String(id));

  return {
    getInventory: () => api.request<unknown>(`/game/inventory/${user()}`).then((body) => listOf<InventoryItem>(body)),
    getEquipmentBonus: () =>
      api.request<unknown>(`/game/equipment-bonus/${user()}`).then((body) => {
        const bonus = isRecord(body) ? body.bonus : undefined;
        return isRecord(bonus) ? bonus : {};
      }),
    async equip(id) {
      await direct(`/game/inventory/${user()}/equip/${item(id)}`, { json: true });
    },
    async unequip(id) {
      await direct(`/game/inventory/${user()}/unequip/${item(id)}`, { json: true });
    },
    async sellOne(id) {
      await direct(`/game/inventory/${user()}/sell/${item(id)}`);
    },
    sellBulk: (ids) =>
      direct(`/game/inventory/${user()}/sell-bulk`, { body: { item_ids: ids } }).then((body) =>
        saleAnswerOf(body, ids.length),
      ),
  };
}

export const inventoryApi: InventoryApi = createInventoryApi();
