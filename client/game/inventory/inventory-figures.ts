// How the inventory reads its items, without React: rarities and kinds in
// display order, the filters and their counts, and the stats line.
import { isRecord } from '../../core/api';
import type { InventoryItem } from '../game-types';

export interface Rarity {
  key: string;
  label: string;
  /** A CSS colour. */
  colour: string;
}

export const RARITIES: readonly Rarity[] = [
  { key: 'COMMON', label: 'COMUM', colour: 'var(--color-neutral-400)' },
  { key: 'UNCOMMON', label: 'INCOMUM', colour: 'var(--ok)' },
  { key: 'RARE', label: 'RARO', colour: 'var(--color-accent-300)' },
  { key: 'EPIC', label: 'ÉPICO', colour: 'var(--color-accent-500)' },
  { key: 'LEGENDARY', label: 'LENDÁRIO', colour: 'var(--gold)' },
];

/** Slots and item types, in display order. */
export const KINDS: readonly { key: string; label: string }[] = [
  { key: 'weapon', label: 'Arma' },
  { key: 'armor', label: 'Armadura' },
  { key: 'helmet', label: 'Capacete' },
  { key: 'boots', label: 'Botas' },
  { key: 'accessory', label: 'Acessório' },
  { key: 'rune', label: 'Runa' },
  { key: 'consumable', label: 'Consumível' },
];

/** Most ids one bulk sale request carries. */
export const SALE_BATCH = 100;

export const ALL = 'all';

/** The item's rarity; an unknown one counts as COMMON. */
export function rarityOf(item: InventoryItem): Rarity {
  return RARITIES.find((rarity) => rarity.key === item.rarity) ?? (RARITIES[0] as Rarity);
}

/** The item's kind: its slot, else its type. */
export const kindOf = (item: InventoryItem): string => item.slot || item.item_type || '';

const labelOf = (key: string | null | undefined) => KINDS.find((kind) => kind.key === key)?.label;

/** The label of the slot, else of the type, else the raw slot, else the raw type. */
export function kindLabel(item: InventoryItem): string {
  return labelOf(item.slot) ?? labelOf(item.item_type) ?? (item.slot || item.item_type || '');
}

/** "{stat}+{value}" joined by " · ". */
export function statsLine(stats: unknown): string {
  if (!isRecord(stats)) return '';
  return Object.entries(stats)
    .map(([stat, value]) => `${stat}+${String(value)}`)
    .join(' · ');
}

export const itemKey = (item: InventoryItem, index: number) => String(item.id ?? `#${index}`);

export interface Filters {
  rarity: string;
  kind: string;
}

export const passes = (item: InventoryItem, { rarity, kind }: Filters) =>
  (rarity === ALL || rarityOf(item).key === rarity) && (kind === ALL || kindOf(item) === kind);

export interface FilterChip {
  key: string;
  label: string;
  count: number;
  colour?: string;
}

/** One chip per rarity present, in rarity order, counted over the whole backpack. */
export function rarityChips(backpack: readonly InventoryItem[]): FilterChip[] {
  return RARITIES.map((rarity) => ({
    key: rarity.key,
    label: rarity.label,
    colour: rarity.colour,
    count: backpack.filter((item) => rarityOf(item) === rarity).length,
  })).filter((chip) => chip.count > 0);
}

/** One chip per kind present: known kinds in slot order, then any others as they come. */
export function kindChips(backpack: readonly InventoryItem[]): FilterChip[] {
  const present = [...new Set(backpack.map(kindOf).filter((kind) => kind !== ''))];
  const known = KINDS.map((kind) => kind.key).filter((key) => present.includes(key));
  const others = present.filter((key) => !KINDS.some((kind) => kind.key === key));
  return [...known, ...others].map((key) => ({
    key,
    label: labelOf(key) ?? key,
    count: backpack.filter((item) => kindOf(item) === key).length,
  }));
}
