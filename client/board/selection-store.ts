// Bulk mode's selected ids as a store each card reads its own entry from: a
// change notifies only the cards whose entry changed, so selecting or
// clearing redraws those select buttons and nothing else.
import { createContext, useCallback, useContext, useSyncExternalStore } from 'react';

export interface SelectionStore {
  get(): ReadonlySet<string>;
  set(next: ReadonlySet<string>): void;
  /** Called on every change. */
  subscribe(listener: () => void): () => void;
  /** Called when `id` joins or leaves the selection. */
  subscribeTo(id: string, listener: () => void): () => void;
}

export function createSelectionStore(): SelectionStore {
  let selected: ReadonlySet<string> = new Set();
  const everyChange = new Set<() => void>();
  const byId = new Map<string, Set<() => void>>();
  const notify = (id: string) => byId.get(id)?.forEach((listener) => listener());
  return {
    get: () => selected,
    set(next) {
      if (next === selected) return;
      const before = selected;
      selected = next;
      for (const id of before) if (!next.has(id)) notify(id);
      for (const id of next) if (!before.has(id)) notify(id);
      everyChange.forEach((listener) => listener());
    },
    subscribe(listener) {
      everyChange.add(listener);
      return () => everyChange.delete(listener);
    },
    subscribeTo(id, listener) {
      const listeners = byId.get(id) ?? new Set();
      byId.set(id, listeners.add(listener));
      return () => {
        listeners.delete(listener);
        if (listeners.size === 0) byId.delete(id);
      };
    },
  };
}

export const SelectionContext = createContext<SelectionStore>(createSelectionStore());

/** Whether card `id` is selected, redrawing the caller only when that changes. */
export function useCardSelected(id: string): boolean {
  const store = useContext(SelectionContext);
  const subscribe = useCallback((listener: () => void) => store.subscribeTo(id, listener), [store, id]);
  return useSyncExternalStore(subscribe, () => store.get().has(id));
}
