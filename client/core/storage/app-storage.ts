// The application storage: the webview's local storage, shared by the main and
// the focus window. Storage can be missing, full or blocked; callers get a plain
// answer instead of an exception, because none of them can do better.

export interface AppStorage {
  /** The stored text, or null when absent or unreadable. */
  get(key: string): string | null;
  /** Stores `value`; false when the storage refused it (full, blocked). */
  set(key: string, value: string): boolean;
  remove(key: string): void;
  /** The key at `index`, or null past the end. */
  key(index: number): string | null;
  length(): number;
  /** Every key, read before the caller changes anything. */
  keys(): string[];
}

function localStorageOf(win: Window | undefined): Storage | null {
  // Reading window.localStorage itself throws where storage is disabled.
  return win ? win.localStorage : null;
}

/** Wraps a Storage, found afresh on each call so that tests and windows may swap it. */
export function createAppStorage(find: () => Storage | null): AppStorage {
  const attempt = <T>(operation: (storage: Storage) => T, fallback: T): T => {
    try {
      const storage = find();
      return storage ? operation(storage) : fallback;
    } catch {
      return fallback;
    }
  };
  const length = () => attempt((s) => s.length, 0);
  const key = (index: number) => attempt((s) => s.key(index), null);
  return {
    get: (name) => attempt((s) => s.getItem(name), null),
    set: (name, value) =>
      attempt((s) => {
        s.setItem(name, value);
        return true;
      }, false),
    remove: (name) => attempt((s) => s.removeItem(name), undefined),
    key,
    length,
    keys() {
      const names: string[] = [];
      const count = length();
      for (let i = 0; i < count; i++) {
        const name = key(i);
        if (name !== null) names.push(name);
      }
      return names;
    },
  };
}

/** A storage held in memory, for tests and for places without a webview storage. */
export function createMemoryStorage(): Storage {
  const items = new Map<string, string>();
  return {
    get length() {
      return items.size;
    },
    clear: () => items.clear(),
    getItem: (name) => items.get(name) ?? null,
    setItem: (name, value) => void items.set(name, String(value)),
    removeItem: (name) => void items.delete(name),
    key: (index) => [...items.keys()][index] ?? null,
  };
}

export const appStorage: AppStorage = createAppStorage(() =>
  localStorageOf(typeof window === 'undefined' ? undefined : window),
);
