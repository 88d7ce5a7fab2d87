// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { ApiError } from '../api/api-error';
import { createAppStorage, createMemoryStorage } from '../storage';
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
