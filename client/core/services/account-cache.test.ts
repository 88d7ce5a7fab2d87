// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../api/api-error';
import { createAppStorage, createMemoryStorage, resetStorageNotice } from '../storage';
import { createQuotaStorage } from '../storage/testing/quota-storage';
import { ACCOUNT_CHANGED, CACHE_VALID_MS, createAccountCache } from './account-cache';

const T0 = 1_700_000_000_000;

function setup() {
  const backing = createMemoryStorage();
  const storage = createAppStorage(() => backing);
  const clock = { now: T0, user: 'u-ana' as string | null };
  const cache = createAccountCache({ storage, userId: () => clock.user, now: () => clock.now });
  return { cache, storage, clock };
}

const board = { columns: [{ name: 'A fazer', cards: [] }] };

describe('account cache entries', () => {
  it('keeps one entry per account and cache key', () => {
    const { cache, storage, clock } = setup();
    cache.write('board', board);
    expect(JSON.parse(storage.get('sistema_cache_v1:u-ana:board') ?? 'null')).toEqual({ at: T0, data: board });
    clock.user = null;
    cache.write('notes:prova|estudo|', []);
    expect(storage.get('sistema_cache_v1:anonymous:notes:prova|estudo|')).not.toBeNull();
    expect(cache.read('board')).toBeNull(); // nobody signed in sees nobody's data but their own
  });

  it.each([
    ['exactly 24 hours old', CACHE_VALID_MS, true],
    ['a millisecond older than that', CACHE_VALID_MS + 1, false],
    ['fresh', 0, true],
  ])('serves an entry %s: %s', (_case, age, served) => {
    const { cache, clock } = setup();
    cache.write('board', board);
    clock.now = T0 + age;
    expect(cache.read('board')).toEqual(served ? { at: T0, data: board } : null);
  });

  it.each([
    ['not JSON', '{"at":'],
    ['JSON without at', '{"data":{}}'],
    ['an at that is not a time', '{"at":"ontem","data":{}}'],
    ['null', 'null'],
  ])('reads an entry that is %s as nothing', (_case, text) => {
    const { cache, storage } = setup();
    storage.set('sistema_cache_v1:u-ana:board', text);
    expect(cache.read('board')).toBeNull();
  });

  it("lists and forgets only the signed-in account's entries under a prefix", () => {
    const { cache, storage, clock } = setup();
    cache.write('notes:||', []);
    clock.now = T0 + 5;
    cache.write('notes:reu||', []);
    cache.write('board', board);
    clock.user = 'u-bia';
    cache.write('notes:bia||', []);
    clock.user = 'u-ana';
    expect(cache.keys('notes:')).toEqual(
      expect.arrayContaining([
        { key: 'notes:||', at: T0 },
        { key: 'notes:reu||', at: T0 + 5 },
      ]),
    );
    expect(cache.keys('notes:')).toHaveLength(2);
    cache.forget('notes:reu||');
    expect(cache.read('notes:reu||')).toBeNull();
    expect(storage.get('sistema_cache_v1:u-bia:notes:bia||')).not.toBeNull();
    expect(cache.keys('notes:').map((entry) => entry.key)).toEqual(['notes:||']);
  });

  it('ignores a storage that refuses the write', () => {
    const refusing = createAppStorage(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const cache = createAccountCache({ storage: refusing, userId: () => 'u-ana' });
    expect(() => cache.write('board', board)).not.toThrow();
  });
});

describe('cached load', () => {
  it('writes and gives fresh data on success', async () => {
    const { cache, clock } = setup();
    clock.now = T0 + 5000;
    await expect(cache.load('board', async () => board)).resolves.toEqual({ data: board, stale: false, at: T0 + 5000 });
    expect(cache.read('board')).toEqual({ at: T0 + 5000, data: board });
  });

  it.each([
    ['a network failure', new TypeError('Failed to fetch')],
    ['a server error', new ApiError('Erro interno do servidor.', 500)],
  ])('falls back to the stored entry, marked stale with its time, on %s', async (_case, error) => {
    const { cache, clock } = setup();
    cache.write('board', board);
    clock.now = T0 + 60_000;
    await expect(cache.load('board', () => Promise.reject(error))).resolves.toEqual({
      data: board,
      stale: true,
      at: T0,
    });
  });

  it('fails with the error itself when there is nothing stored, or only an expired entry', async () => {
    const { cache, clock } = setup();
    const error = new TypeError('Failed to fetch');
    await expect(cache.load('board', () => Promise.reject(error))).rejects.toBe(error);
    cache.write('board', board);
    clock.now = T0 + CACHE_VALID_MS + 1;
    await expect(cache.load('board', () => Promise.reject(error))).rejects.toBe(error);
  });

  it.each([401, 403, 499])('never falls back on a %i failure', async (status) => {
    const { cache } = setup();
    cache.write('board', board);
    const error = new ApiError('x', status);
    await expect(cache.load('board', () => Promise.reject(error))).rejects.toBe(error);
  });

  it('fails with 499 and writes nothing when the account changed while loading', async () => {
    const { cache, storage, clock } = setup();
    const pending = cache.load('board', async () => {
      clock.user = 'u-bia';
      return board;
    });
    const error = await pending.catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect([(error as ApiError).message, (error as ApiError).status]).toEqual([ACCOUNT_CHANGED, 499]);
    expect(storage.keys()).toEqual([]);
  });

  it("does not serve the previous account's entry when the load fails across an account change", async () => {
    const { cache, clock } = setup();
    cache.write('board', board);
    const error = new TypeError('Failed to fetch');
    const pending = cache.load('board', async () => {
      clock.user = 'u-bia';
      throw error;
    });
    await expect(pending).rejects.toBe(error);
  });
});

describe('account cache within the storage quota', () => {
  afterEach(() => resetStorageNotice());

  /** A cache over a storage of `limit` characters, with a clock and a notice spy. */
  function quotaSetup(limit: number) {
    const raw = createQuotaStorage(limit);
    const storage = createAppStorage(() => raw);
    const clock = { now: T0 };
    const notice = vi.fn();
    const cache = createAccountCache({ storage, userId: () => 'u-ana', now: () => clock.now, notice });
    return { raw, storage, clock, notice, cache };
  }
  const payload = (size: number) => ({ text: 'x'.repeat(size) });
  const stored = (storage: ReturnType<typeof quotaSetup>['storage']) =>
    storage
      .keys()
      .map((key) => key.replace('sistema_cache_v1:u-ana:', ''))
      .sort();

  it('removes expired and unreadable entries when it writes', () => {
    const { storage, clock, cache } = quotaSetup(10_000);
    cache.write('old', payload(10));
    storage.set('sistema_cache_v1:u-bia:broken', '{"at":');
    storage.set('unrelated', 'kept');
    clock.now = T0 + CACHE_VALID_MS + 1;
    cache.write('fresh', payload(10));
    expect(storage.keys().sort()).toEqual(['sistema_cache_v1:u-ana:fresh', 'unrelated']);
  });

  it.each<{ case: string; writes: [string, number][]; left: string[]; noticed: boolean }>([
    {
      case: 'room enough',
      writes: [
        ['a', 100],
        ['b', 100],
      ],
      left: ['a', 'b'],
      noticed: false,
    },
    {
      case: 'full: the oldest entry gives way',
      writes: [
        ['a', 300],
        ['b', 300],
        ['c', 300],
      ],
      left: ['b', 'c'],
      noticed: false,
    },
    {
      // The free space is unknown: oldest entries go until the new one's size is freed.
      case: 'full: oldest entries until its size is freed',
      writes: [
        ['a', 150],
        ['b', 150],
        ['c', 150],
        ['d', 300],
      ],
      left: ['c', 'd'],
      noticed: false,
    },
    {
      case: 'rewriting a key keeps the others',
      writes: [
        ['a', 300],
        ['b', 300],
        ['a', 320],
      ],
      left: ['a', 'b'],
      noticed: false,
    },
    {
      case: 'larger than the quota',
      writes: [
        ['a', 100],
        ['huge', 2000],
      ],
      left: [],
      noticed: true,
    },
  ])('$case', ({ writes, left, noticed }) => {
    const { raw, storage, clock, notice, cache } = quotaSetup(1000);
    for (const [key, size] of writes) {
      cache.write(key, payload(size));
      clock.now += 1000;
    }
    expect(stored(storage)).toEqual(left);
    expect(raw.used()).toBeLessThanOrEqual(1000);
    expect(notice).toHaveBeenCalledTimes(noticed ? 1 : 0);
  });

  it('keeps an answer the storage cannot hold in memory and says so once', () => {
    const { storage, notice, cache } = quotaSetup(200);
    storage.set('someone-else', 'y'.repeat(150)); // not the cache's to evict
    for (let i = 1; i <= 5; i++) cache.write('board', payload(100 + i));
    expect(cache.read('board')).toEqual({ at: T0, data: payload(105) });
    expect(storage.get('sistema_cache_v1:u-ana:board')).toBeNull();
    expect(notice).toHaveBeenCalledTimes(1);
    expect(notice).toHaveBeenCalledWith({ feature: 'account-cache' });
  });

  it('serves the in-memory answer when the service is unreachable', async () => {
    const { storage, cache } = quotaSetup(200);
    storage.set('someone-else', 'y'.repeat(150));
    await cache.load('board', () => Promise.resolve(payload(120)));
    await expect(cache.load('board', () => Promise.reject(new ApiError('offline', 0)))).resolves.toEqual({
      data: payload(120),
      stale: true,
      at: T0,
    });
  });
});
