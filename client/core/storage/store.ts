// Writing into the one application storage quota every feature shares. A write
// the storage refuses frees room from the caller's own oldest entries and tries
// once more; one that still fails is told to the user once per session (the
// shell listens for it) and the caller keeps working from memory.
import { appStorage, type AppStorage } from './app-storage';

/** The window event raised the first time in a session that a feature's write fails for good. */
export const STORAGE_WRITE_FAILED = 'quorvel:storage-write-failed';

export interface StorageWriteFailedDetail {
  /** The feature whose write failed first, e.g. "account-cache". */
  feature: string;
}

export interface StoreOptions {
  /** Which feature writes: named in the notice. */
  feature: string;
  storage?: AppStorage;
  /**
   * The feature's own keys it may give up to make room, oldest first; the key
   * being written is never among those removed.
   */
  evictable?: () => string[];
  /** Where the once-per-session notice goes; the window by default. */
  notice?: NoticeTarget;
}

/** Raises the storage notice; a window by default. */
export type NoticeTarget = (detail: StorageWriteFailedDetail) => void;

let noticeGiven = false;

const windowNotice: NoticeTarget = (detail) => {
  if (typeof window === 'undefined') return;
  window.dispatchEvent(new CustomEvent<StorageWriteFailedDetail>(STORAGE_WRITE_FAILED, { detail }));
};

/** Tells the user, once per session, that storage is full; later failures stay quiet. */
export function reportStorageWriteFailed(feature: string, notice: NoticeTarget = windowNotice): void {
  if (noticeGiven) return;
  noticeGiven = true;
  notice({ feature });
}

/** For tests: a new session, as far as the notice goes. */
export function resetStorageNotice(): void {
  noticeGiven = false;
}

/** Calls `handler` when the storage notice is raised in `win`; returns the unsubscribe. */
export function onStorageWriteFailed(
  handler: (detail: StorageWriteFailedDetail) => void,
  win: Window = window,
): () => void {
  const listener = (event: Event) => handler((event as CustomEvent<StorageWriteFailedDetail>).detail);
  win.addEventListener(STORAGE_WRITE_FAILED, listener);
  return () => win.removeEventListener(STORAGE_WRITE_FAILED, listener);
}

/** Storage space of one item as the engine counts its quota: characters of key and value. */
export const itemSize = (key: string, value: string): number => key.length + value.length;

/**
 * Stores `value` under `key`. When the storage refuses it, removes the caller's
 * evictable entries, oldest first, until the new item's size is freed (counting
 * the old value under `key`), and tries once more. Returns whether the value is
 * stored; a final refusal raises the storage notice (once per session).
 */
export function storeWithEviction(key: string, value: string, options: StoreOptions): boolean {
  const storage = options.storage ?? appStorage;
  if (storage.set(key, value)) return true;
  const needed = itemSize(key, value) - itemSize(key, storage.get(key) ?? '');
  let freed = 0;
  for (const candidate of options.evictable?.() ?? []) {
    if (freed >= needed) break;
    if (candidate === key) continue;
    const old = storage.get(candidate);
    if (old === null) continue;
    storage.remove(candidate);
    freed += itemSize(candidate, old);
  }
  if (freed > 0 && storage.set(key, value)) return true;
  reportStorageWriteFailed(options.feature, options.notice);
  return false;
}
