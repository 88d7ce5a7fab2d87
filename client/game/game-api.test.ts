// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { ApiClient, RequestOptions } from '../core/api';
import { createGameApi } from './game-api';

function fakeApi(answer: (path: string) => unknown) {
  const calls: { path: string; options?: RequestOptions }[] = [];
  const api: ApiClient = {
    requireUserId: () => 'u/1',
    request: async <T>(path: string, options?: RequestOptions) => {
      calls.push({ path, options });
      return answer(path) as T;
    },
  };
  return { game: createGameApi(api), calls };
}

describe('game api', () => {
  it('writes the user id and arguments into the paths, escaped', async () => {
    const { game, calls } = fakeApi(() => null);
    await game.getGameProfile();
    await game.getDailySurvival('2026-12-16');
    await game.getGameQuests('ACTIVE');
    await game.getGameExpLog();
    await game.getActiveHuntCards();
    expect(calls.map((call) => call.path)).toEqual([
      '/game/profile/u%2F1',
      '/game/daily/u%2F1/2026-12-16',
      '/game/quests/u%2F1?status=ACTIVE',
      '/game/exp/u%2F1?limit=15',
      '/game/pomodoro/active-cards',
    ]);
  });

  it.each<[string, unknown]>([
    ['204 (null)', null],
    ['an object', { items: [] }],
    ['a text', 'ok'],
  ])('reads %s as an empty list and lists keep only their objects', async (_case, body) => {
    const { game } = fakeApi(() => body);
    expect(await game.getGameSkills()).toEqual([]);
    const mixed = fakeApi(() => [{ id: 1 }, null, 'x', 3, { id: 2 }]);
    expect(await mixed.game.getGamePenalties()).toEqual([{ id: 1 }, { id: 2 }]);
  });

  it('reads the focus card lists one by one, a missing list as empty', async () => {
    const { game } = fakeApi(() => ({ doing: [{ id: 'c1', name: '(3) Resumo' }], to_do: 'nada' }));
    expect(await game.getActiveHuntCards()).toEqual({ to_do: [], doing: [{ id: 'c1', name: '(3) Resumo' }] });
    expect(await fakeApi(() => null).game.getActiveHuntCards()).toEqual({ to_do: [], doing: [] });
  });

  it('sends a distribution as {points} and keeps the session on its refusal', async () => {
    const { game, calls } = fakeApi(() => ({ ok: true }));
    await game.distributePoints({ FOR: 2, INT: 1 });
    expect(calls[0]?.path).toBe('/game/distribute-points/u%2F1');
    expect(calls[0]?.options).toMatchObject({ method: 'POST', signOutOnUnauthorized: false });
    expect(JSON.parse(String(calls[0]?.options?.body))).toEqual({ points: { FOR: 2, INT: 1 } });
  });
});

describe('game api without a signed-in user', () => {
  it('throws before any request is made', () => {
    const calls: string[] = [];
    const api: ApiClient = {
      requireUserId: () => {
        throw new Error('Sessão sem usuário — entre novamente');
      },
      request: async <T>(path: string) => {
        calls.push(path);
        return null as T;
      },
    };
    expect(() => createGameApi(api).getGameProfile()).toThrow('Sessão sem usuário');
    expect(calls).toEqual([]);
  });
});
