// The last good answer of each page's main read, per signed-in account, served
// marked stale when the service cannot be reached.
import { ApiError, statusOf } from '../api/api-error';
import { storageUserId } from '../session/session-service';
import { appStorage, type AppStorage } from '../storage';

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
}

export interface AccountCacheOptions {
  storage?: AppStorage;
  /** The user id that keys per-user storage; none when nobody is signed in. */
  userId?: () => string | null;
  now?: () => number;
}

/** Failures that must reach the page as they are: the session ended, access is denied, or the account changed. */
const NO_FALLBACK = new Set([401, 403, 499]);

export function createAccountCache({
  storage = appStorage,
  userId = storageUserId,
  now = () => Date.now(),
}: AccountCacheOptions = {}): AccountCache {
  const entryKey = (key: string) => `${CACHE_PREFIX}${userId() ?? 'anonymous'}:${key}`;

  const writeAt = <T>(fullKey: string, data: T) => {
    // A full or blocked storage only costs the fallback.
    storage.set(fullKey, JSON.stringify({ at: now(), data }));
  };

  const readAt = <T>(fullKey: string): CacheEntry<T> | null => {
    const text = storage.get(fullKey);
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

export const accountCache: AccountCache = createAccountCache();
