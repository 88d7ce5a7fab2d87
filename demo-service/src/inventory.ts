// The demo's rules for items: what equipping does, what an item sells for,
// and the bonus the equipped items give.

import type { InventoryItem, Rarity } from './game-records.ts';

export const RARITIES: readonly Rarity[] = ['COMMON', 'UNCOMMON', 'RARE', 'EPIC', 'LEGENDARY'];

/** Gold paid for one item, by rarity. */
export const SALE_PRICES: Record<Rarity, number> = { COMMON: 5, UNCOMMON: 15, RARE: 40, EPIC: 100, LEGENDARY: 250 };

/** At most this many ids per bulk sale. */
export const MAX_SALE_IDS = 100;

/** Equips `item` in its slot; the item that held the slot is unequipped. Returns that item, if any. */
export function equip(items: InventoryItem[], item: InventoryItem): InventoryItem | undefined {
  const previous = items.find((other) => other !== item && other.equipped && other.slot === item.slot);
  if (previous) previous.equipped = false;
  item.equipped = true;
  return previous;
}

/** The sum of the equipped items' stats, by stat name. */
export function equipmentBonus(items: readonly InventoryItem[]): Record<string, number> {
  const bonus: Record<string, number> = {};
  for (const item of items) {
    if (!item.equipped) continue;
    for (const [stat, value] of Object.entries(item.stats)) bonus[stat] = (bonus[stat] ?? 0) + value;
  }
  return bonus;
}

export type SaleCheck = { ok: true; ids: string[] } | { ok: false; status: 404 | 409 | 422; detail: string };

/** A bulk sale's body: 1 to 100 distinct ids of items the account holds unequipped. */
export function checkSale(items: readonly InventoryItem[], raw: unknown): SaleCheck {
  const ids = typeof raw === 'object' && raw !== null ? (raw as { item_ids?: unknown }).item_ids : undefined;
  if (!Array.isArray(ids) || ids.length === 0 || !ids.every((id) => typeof id === 'string' && id !== '')) {
    return { ok: false, status: 422, detail: 'Envie `item_ids`: uma lista de ids de itens.' };
  }
  if (ids.length > MAX_SALE_IDS) {
    return { ok: false, status: 422, detail: `No máximo ${MAX_SALE_IDS} itens por venda (${ids.length} enviados).` };
  }
  const unique = [...new Set(ids as string[])];
  for (const id of unique) {
    const item = items.find((held) => held.id === id);
    if (!item) return { ok: false, status: 404, detail: `Item não encontrado: ${id}.` };
    if (item.equipped) return { ok: false, status: 409, detail: `${item.name} está equipado; remova antes de vender.` };
  }
  return { ok: true, ids: unique };
}

const PLAIN_ID = /^itm-comum-(\d+)$/;

/** A run of plain items numbered after those already `held`, for tests that need a full backpack. */
export function commonItems(count: number, held: readonly InventoryItem[]): InventoryItem[] {
  const last = Math.max(0, ...held.map((item) => Number(PLAIN_ID.exec(item.id)?.[1] ?? 0)));
  return Array.from({ length: count }, (_, index) => {
    const number = last + index + 1;
    return {
      id: `itm-comum-${number}`,
      name: `Pedra de Amolar ${number}`,
      description: 'Comum, mas sempre útil.',
      rarity: 'COMMON',
      slot: null,
      item_type: 'consumable',
      stats: {},
      equipped: false,
    };
  });
}
