// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { ApiClient, RequestOptions } from '../../core/api';
import { createWishesApi } from './wishes-api';

function fakeApi(answer: unknown = null) {
  const calls: { path: string; method: string; body?: unknown }[] = [];
  const api: ApiClient = {
    requireUserId: () => 'u/1',
    request: async <T>(path: string, options?: RequestOptions) => {
      calls.push({
        path,
        method: options?.method ?? 'GET',
        ...(options?.body === undefined ? {} : { body: JSON.parse(String(options.body)) }),
      });
      return answer as T;
    },
  };
  return { wishes: createWishesApi(api), calls };
}

describe('wishes api', () => {
  it('builds each call: paths with the escaped user and wish ids, verbs and bodies', async () => {
    const { wishes, calls } = fakeApi();
    await wishes.listWishes();
    await wishes.listWishes('PAUSED');
    await wishes.getWishQuests('w 1');
    await wishes.planWish('  aprender japonês \n');
    await wishes.updateWish(7, 'PAUSED');
    await wishes.deleteWish('w/2');
    expect(calls).toEqual([
      { path: '/game/wishes/u%2F1', method: 'GET' },
      { path: '/game/wishes/u%2F1?status=PAUSED', method: 'GET' },
      { path: '/game/wishes/u%2F1/w%201/quests', method: 'GET' },
      { path: '/wishes/plan', method: 'POST', body: { title: 'aprender japonês', description: '' } },
      { path: '/game/wishes/u%2F1/7', method: 'PUT', body: { status: 'PAUSED' } },
      { path: '/game/wishes/u%2F1/w%2F2', method: 'DELETE' },
    ]);
  });

  it.each<[string, unknown]>([
    ['204 (null)', null],
    ['an object', { wishes: [{ id: 1 }] }],
    ['a text', 'ok'],
  ])('reads %s as an empty list', async (_case, body) => {
    const { wishes } = fakeApi(body);
    expect(await wishes.listWishes()).toEqual([]);
    expect(await wishes.getWishQuests(1)).toEqual([]);
  });
});
