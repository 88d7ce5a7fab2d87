// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { createMediaCache, type MediaCacheOptions } from './media-cache';
import { createObjectUrlOwner } from './object-url-owner';
import { fakeAudio, fakeObjectUrls } from './testing';

const bytes = (size: number) => new Blob([new Uint8Array(size)]);

function setup(options: Omit<MediaCacheOptions, 'owner'>) {
  const urls = fakeObjectUrls();
  const owner = createObjectUrlOwner(urls.api);
  const cache = createMediaCache({ ...options, owner });
  /** Puts `key` and ends its lease at once, as a part fetched ahead of time. */
  const store = (key: string, size = 1) => {
    const lease = cache.put(key, bytes(size));
    lease.release();
    return lease.url;
  };
  return { cache, urls, owner, store };
}

/** The keys the cache still answers for, without changing its use order. */
const keysOf = (cache: ReturnType<typeof createMediaCache>, keys: string[]) =>
  keys.filter((key) => {
    const lease = cache.lease(key);
    lease?.release();
    return lease !== null;
  });

describe('media cache: what goes first', () => {
  it.each<[string, MediaCacheOptions, (s: ReturnType<typeof setup>) => void, string[]]>([
    [
      'over the count, the least recently stored',
      { maxEntries: 2 },
      ({ store }) => ['a', 'b', 'c'].forEach((key) => store(key)),
      ['b', 'c'],
    ],
    [
      'a lease makes an entry recently used',
      { maxEntries: 2 },
      ({ store, cache }) => {
        store('a');
        store('b');
        cache.lease('a')?.release();
        store('c');
      },
      ['a', 'c'],
    ],
    [
      'over the bytes, as many of the oldest as it takes',
      { maxBytes: 10 },
      ({ store }) => {
        store('a', 4);
        store('b', 4);
        store('c', 8);
      },
      ['c'],
    ],
    [
      'an entry in use is skipped, the next oldest goes',
      { maxEntries: 2 },
      ({ store, cache }) => {
        store('a');
        cache.lease('a'); // still playing
        store('b');
        store('c');
      },
      ['a', 'c'],
    ],
  ])('%s', (_case, options, act, expected) => {
    const s = setup(options);
    act(s);
    const all = ['a', 'b', 'c'];
    expect(keysOf(s.cache, all)).toEqual(expected);
    // Every evicted entry's URL is revoked; every kept one is alive.
    expect(s.urls.live.size).toBe(expected.length);
  });
});

describe('media cache: leases', () => {
  it('never revokes an entry in use, and lets it go once its last lease ends over the bound', () => {
    const { cache, urls } = setup({ maxBytes: 10 });
    const playing = cache.put('part-0', bytes(8));
    const second = cache.lease('part-0');
    cache.put('part-1', bytes(8)).release(); // over the bound: part-1 is the only one free, so it goes
    expect(urls.live).toEqual(new Set([playing.url]));
    const next = cache.put('part-2', bytes(8)); // over the bound with nothing free: both stay
    playing.release();
    playing.release(); // a second call must not end the other lease
    expect(urls.live).toEqual(new Set([playing.url, next.url]));
    second?.release();
    expect(urls.live).toEqual(new Set([next.url]));
    next.release();
    expect([cache.size, cache.bytes]).toEqual([1, 8]);
  });

  it('detaches the element of a lease before its URL goes', () => {
    const log: string[] = [];
    const urls = fakeObjectUrls(log);
    const cache = createMediaCache({ maxEntries: 0, owner: createObjectUrlOwner(urls.api) });
    const lease = cache.put('part-0', bytes(1));
    const audio = fakeAudio(log);
    audio.setAttribute('src', lease.url);
    lease.release(audio);
    expect(log).toEqual(['pause', 'remove src', 'load', `revoke ${lease.url}`]);
  });

  it.each([
    ['replacing a key', (cache: ReturnType<typeof createMediaCache>) => void cache.put('part-0', bytes(2)).release()],
    ['clearing the cache', (cache: ReturnType<typeof createMediaCache>) => cache.clear()],
  ])('keeps a leased URL alive through %s and revokes it when the lease ends', (_case, act) => {
    const { cache, urls } = setup({});
    const free = cache.put('free', bytes(1));
    free.release();
    const playing = cache.put('part-0', bytes(1));
    act(cache);
    expect(urls.live.has(playing.url)).toBe(true);
    playing.release();
    expect(urls.live.has(playing.url)).toBe(false);
    // The old entry is no longer what the key answers.
    expect(cache.lease('part-0')?.url ?? null).not.toBe(playing.url);
  });
});
