// The inventory tab's state: the items and the bonus, the filters, select
// mode and its selection, the batched sale and the single-item actions.
import { useCallback, useEffect, useRef, useState } from 'react';
import { errorMessage } from '../../core/base';
import type { InventoryItem } from '../game-types';
import type { InventoryApi, ItemId } from './inventory-api';
import { ALL, itemKey, passes, type Filters } from './inventory-figures';
import { saleErrorText, sellInBatches, type SaleProgress } from './sell-batches';

/** How long the result of a sale stays shown. */
export const SALE_DONE_MS = 4000;

export type ItemAction = 'equip' | 'unequip' | 'sell';

const ACTION_FAILURES: Record<ItemAction, string> = {
  equip: 'Falha ao equipar',
  unequip: 'Falha ao remover',
  sell: 'Falha ao vender',
};

export interface ItemView {
  key: string;
  item: InventoryItem;
}

export function useInventory(api: InventoryApi) {
  const [items, setItems] = useState<InventoryItem[] | null>(null);
  const [bonus, setBonus] = useState<Record<string, unknown>>({});
  const [loadError, setLoadError] = useState<string | null>(null);
  const [selectMode, setSelectMode] = useState(false);
  // In the order they were picked: a sale goes out in that order.
  const [selected, setSelected] = useState<string[]>([]);
  const [selling, setSelling] = useState(false);
  const [progress, setProgress] = useState<SaleProgress | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [filters, setFilters] = useState<Filters>({ rarity: ALL, kind: ALL });
  const [busy, setBusy] = useState<{ key: string; action: ItemAction } | null>(null);

  const alive = useRef(true);
  const loadedOnce = useRef(false);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  // Both reads may fail alone; a failed one keeps what is shown. Only a first
  // load without a list shows the error panel.
  const load = useCallback(async () => {
    const call = <T>(read: () => Promise<T>) => Promise.resolve().then(read);
    const [list, extra] = await Promise.allSettled([call(api.getInventory), call(api.getEquipmentBonus)]);
    if (!alive.current) return;
    if (list.status === 'fulfilled') {
      loadedOnce.current = true;
      setItems(list.value);
      setLoadError(null);
    } else if (!loadedOnce.current) {
      setLoadError(errorMessage(list.reason));
    }
    if (extra.status === 'fulfilled') setBonus(extra.value);
  }, [api]);

  useEffect(() => {
    void load();
  }, [load]);

  // The result of a sale that went through clears itself.
  useEffect(() => {
    if (selling || error !== null || !progress || progress.done === 0) return undefined;
    const timer = setTimeout(() => setProgress(null), SALE_DONE_MS);
    return () => clearTimeout(timer);
  }, [selling, error, progress]);

  const views: ItemView[] = (items ?? []).map((item, index) => ({ key: itemKey(item, index), item }));
  const equipped = views.filter((view) => view.item.equipped);
  const backpack = views.filter((view) => !view.item.equipped);
  const visible = backpack.filter((view) => passes(view.item, filters));
  const filtered = filters.rarity !== ALL || filters.kind !== ALL;

  const idOf = (key: string): ItemId => views.find((view) => view.key === key)?.item.id ?? key;

  const act = async (view: ItemView, action: ItemAction) => {
    if (view.item.id === undefined || busy) return;
    setBusy({ key: view.key, action });
    setError(null);
    try {
      await api[action === 'sell' ? 'sellOne' : action](view.item.id);
      await load();
    } catch (failure) {
      if (alive.current) setError(`${ACTION_FAILURES[action]}: ${errorMessage(failure)}`);
    } finally {
      if (alive.current) setBusy(null);
    }
  };

  const sellSelected = async () => {
    if (selected.length === 0 || selling) return;
    const ids = selected.map(idOf);
    setSelling(true);
    setError(null);
    const outcome = await sellInBatches(ids, (batch) => api.sellBulk(batch), setProgress);
    if (!alive.current) return;
    setSelling(false);
    const text = saleErrorText(outcome);
    setError(text);
    if (text !== null && outcome.done === 0) setProgress(null);
    setSelected([]);
    if (outcome.error === null) setSelectMode(false);
    await load();
  };

  const chooseFilter = (which: keyof Filters, value: string) =>
    setFilters((current) => ({ ...current, [which]: current[which] === value ? ALL : value }));

  return {
    loading: items === null && loadError === null,
    loadError,
    retry: () => {
      setLoadError(null);
      void load();
    },
    empty: items !== null && items.length === 0,
    bonus,
    equipped,
    backpack,
    visible,
    filters,
    filtered,
    chooseFilter,
    clearFilters: () => setFilters({ rarity: ALL, kind: ALL }),
    selectMode,
    enterSelect: () => setSelectMode(true),
    cancelSelect: () => {
      setSelectMode(false);
      setSelected([]);
    },
    selected,
    toggle: (key: string) =>
      setSelected((current) => (current.includes(key) ? current.filter((k) => k !== key) : [...current, key])),
    selectAll: () => setSelected(visible.map((view) => view.key)),
    clearSelection: () => setSelected([]),
    selling,
    progress,
    error,
    dismissError: () => setError(null),
    sellSelected: () => void sellSelected(),
    busy,
    act: (view: ItemView, action: ItemAction) => void act(view, action),
  };
}

export type InventoryState = ReturnType<typeof useInventory>;
