// A bounded cache of fetched media (page images, audio parts) by key, each
// held as an object URL. It keeps the most recently used entries within a
// count and a byte bound and revokes what it evicts, but never an entry that
// is leased: a page that shows or plays a URL holds a lease until it is done.
import { createObjectUrlOwner, detachMedia, type MediaElementLike, type ObjectUrlOwner } from './object-url-owner';

/** About one narration's parts or a reader's pages around the one shown. */
export const MEDIA_CACHE_ENTRIES = 32;
export const MEDIA_CACHE_BYTES = 48 * 1024 * 1024;

export interface MediaLease {
  readonly url: string;
  readonly blob: Blob;
  /** Ends this lease (a second call does nothing); `media`, if it still shows the URL, is detached first. */
  release(media?: MediaElementLike | null): void;
}

export interface MediaCache {
  /** The entry of `key`, leased and made the most recently used, or null. */
  lease(key: string): MediaLease | null;
  /** Stores `blob` under `key` (an older entry of the key goes once unused) and leases it. */
  put(key: string, blob: Blob): MediaLease;
  /** Forgets every entry: unused ones are revoked now, leased ones when their last lease ends. */
  clear(): void;
  readonly size: number;
  readonly bytes: number;
}

export interface MediaCacheOptions {
  maxEntries?: number;
  maxBytes?: number;
  owner?: ObjectUrlOwner;
}

interface Entry {
  key: string;
  url: string;
  blob: Blob;
  leases: number;
  /** Dropped from the cache while leased: revoked when the last lease ends. */
  dropped: boolean;
}

export function createMediaCache({
  maxEntries = MEDIA_CACHE_ENTRIES,
  maxBytes = MEDIA_CACHE_BYTES,
  owner = createObjectUrlOwner(),
}: MediaCacheOptions = {}): MediaCache {
  // Map order is the use order: the first entry is the least recently used.
  const entries = new Map<string, Entry>();
  let bytes = 0;

  const forget = (entry: Entry) => {
    entries.delete(entry.key);
    bytes -= entry.blob.size;
  };

  const trim = () => {
    for (const entry of entries.values()) {
      if (entries.size <= maxEntries && bytes <= maxBytes) return;
      if (entry.leases > 0) continue;
      forget(entry);
      owner.release(entry.url);
    }
  };

  const leaseOf = (entry: Entry): MediaLease => {
    entry.leases += 1;
    let ended = false;
    return {
      url: entry.url,
      blob: entry.blob,
      release(media) {
        if (ended) return;
        ended = true;
        // The holder is done with the URL: its element lets go of it before the URL may go.
        if (media?.getAttribute('src') === entry.url) detachMedia(media);
        entry.leases -= 1;
        if (entry.leases > 0) return;
        if (entry.dropped) owner.release(entry.url);
        else trim();
      },
    };
  };

  const drop = (entry: Entry) => {
    forget(entry);
    if (entry.leases > 0) entry.dropped = true;
    else owner.release(entry.url);
  };

  return {
    lease(key) {
      const entry = entries.get(key);
      if (!entry) return null;
      entries.delete(key);
      entries.set(key, entry);
      return leaseOf(entry);
    },
    put(key, blob) {
      const old = entries.get(key);
      if (old) drop(old);
      const entry: Entry = { key, url: owner.create(blob), blob, leases: 0, dropped: false };
      entries.set(key, entry);
      bytes += blob.size;
      const lease = leaseOf(entry);
      trim();
      return lease;
    },
    clear() {
      for (const entry of [...entries.values()]) drop(entry);
    },
    get size() {
      return entries.size;
    },
    get bytes() {
      return bytes;
    },
  };
}
