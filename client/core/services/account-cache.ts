// The last good answer of each page's main read, per signed-in account, served
// marked stale when the service cannot be reached. It keeps to its share of the
// storage quota: expired entries go, and when the storage is full the oldest
// entries make room; an answer that still does not fit is kept in memory for
// the session.
import { ApiError, statusOf } from '../api/api-error';
import { storageUserId } from '../session/session-service';
import { appStorage, storeWithEviction, type AppStorage, type StoreOptions } from '../storage';

export const CACHE_PREFIX = 'sistema_cache_v1:';
export const CACHE_VALID_MS = 86_400_000;
export const ACCOUNT_CHANGED = 'A conta mudou durante a leitura.';

export interface CacheEntry<T> {
  /** Epoch milliseconds of the write. */
  at: number;
  data: T;
}

export interface CachedLoad<T> {
  data: T;
  /** Served from the cache because the service could not answer. */
  stale: boolean;
  /** When the data were fetched. */
  at: number;
}

export interface AccountCache {
  write<T>(key: string, data: T): void;
  read<T>(key: string): CacheEntry<T> | null;
  load<T>(key: string, loader: () => Promise<T>): Promise<CachedLoad<T>>;
  /** The signed-in account's cache keys that start with `prefix`, with their write times. */
  keys(prefix: string): { key: string; at: number }[];
  /** Drops an entry, so that a page can keep its share of the quota. */
  forget(key: string): void;
}

export interface AccountCacheOptions {
  storage?: AppStorage;
  /** The user id that keys per-user storage; none when nobody is signed in. */
  userId?: () => string | null;
  now?: () => number;
  /** Where a write that still fails after eviction is told (the storage notice by default). */
  notice?: StoreOptions['notice'];
}

/** Failures that must reach the page as they are: the session ended, access is denied, or the account changed. */
const NO_FALLBACK = new Set([401, 403, 499]);

export function createAccountCache({
  storage = appStorage,
  userId = storageUserId,
  now = () => Date.now(),
  notice,
}: AccountCacheOptions = {}): AccountCache {
  const entryKey = (key: string) => `${CACHE_PREFIX}${userId() ?? 'anonymous'}:${key}`;
  // Entries the storage would not hold, for this session only.
  const inMemory = new Map<string, string>();

  /** Every stored cache entry (all accounts) with its write time; NaN when unreadable. */
  const storedEntries = (): { key: string; at: number }[] =>
    storage
      .keys()
      .filter((key) => key.startsWith(CACHE_PREFIX))
      .map((key) => ({ key, at: writeTimeOf(storage.get(key)) }));

  const removeExpired = () => {
    for (const { key, at } of storedEntries()) {
      if (!(now() - at <= CACHE_VALID_MS)) storage.remove(key);
    }
  };

  /** The cache's entries, oldest first: what gives way when the storage is full. */
  const oldestFirst = () =>
    storedEntries()
      .sort((a, b) => a.at - b.at)
      .map((entry) => entry.key);

  const writeAt = <T>(fullKey: string, data: T) => {
    const text = JSON.stringify({ at: now(), data });
    removeExpired();
    if (storeWithEviction(fullKey, text, { feature: 'account-cache', storage, evictable: oldestFirst, notice })) {
      inMemory.delete(fullKey);
    } else {
      inMemory.set(fullKey, text);
    }
  };

  const readAt = <T>(fullKey: string): CacheEntry<T> | null => {
    const text = inMemory.get(fullKey) ?? storage.get(fullKey);
    if (text === null) return null;
    try {
      const value: unknown = JSON.parse(text);
      if (typeof value !== 'object' || value === null) return null;
      const { at, data } = value as { at?: unknown; data?: unknown };
      if (typeof at !== 'number' || !Number.isFinite(at)) return null;
      if (now() - at > CACHE_VALID_MS) return null;
      return { at, data: data as T };
    } catch {
      return null;
    }
  };

  return {
    write: (key, data) => writeAt(entryKey(key), data),
    read: (key) => readAt(entryKey(key)),
    keys(prefix) {
      const start = entryKey(prefix);
      const found = new Map<string, number>();
      for (const { key, at } of storedEntries()) if (key.startsWith(start)) found.set(key, at);
      for (const [key, text] of inMemory) if (key.startsWith(start)) found.set(key, writeTimeOf(text));
      const own = entryKey('').length;
      return [...found].map(([key, at]) => ({ key: key.slice(own), at }));
    },
    forget(key) {
      const fullKey = entryKey(key);
      inMemory.delete(fullKey);
      storage.remove(fullKey);
    },
    async load<T>(key: string, loader: () => Promise<T>): Promise<CachedLoad<T>> {
      const before = entryKey(key);
      let data: T;
      try {
        data = await loader();
      } catch (error) {
        const status = statusOf(error);
        if ((status !== undefined && NO_FALLBACK.has(status)) || entryKey(key) !== before) throw error;
        const entry = readAt<T>(before);
        if (!entry) throw error;
        return { data: entry.data, stale: true, at: entry.at };
      }
      // The answer belongs to the account that was signed in when the read began.
      if (entryKey(key) !== before) throw new ApiError(ACCOUNT_CHANGED, 499);
      writeAt(before, data);
      return { data, stale: false, at: now() };
    },
  };
}

/** The write time of a stored entry's text; NaN when it has none. */
function writeTimeOf(text: string | null): number {
  if (text === null) return Number.NaN;
  try {
    const value: unknown = JSON.parse(text);
    const at = typeof value === 'object' && value !== null ? (value as { at?: unknown }).at : undefined;
    return typeof at === 'number' && Number.isFinite(at) ? at : Number.NaN;
  } catch {
    return Number.NaN;
  }
}

export const accountCache: AccountCache = createAccountCache();
