// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { ApiClient, RequestOptions } from '../../core/api';
import { createGameApi } from '../game-api';
import { createQuestsApi } from './quests-api';

function fakeApi(answer: unknown = null) {
  const calls: { path: string; method: string; body: unknown }[] = [];
  const api: ApiClient = {
    requireUserId: () => 'u/1',
    request: async <T>(path: string, options: RequestOptions = {}) => {
      calls.push({
        path,
        method: options.method ?? 'GET',
        body: options.body === undefined ? undefined : JSON.parse(String(options.body)),
      });
      return answer as T;
    },
  };
  return { quests: createQuestsApi(api), game: createGameApi(api), calls };
}

const PLAN = { goal: 'Ler', context: '', days: 90 };

describe('quests api', () => {
  it('keeps listing and status changes under /game/recurring and the rest under /recurring', async () => {
    const { quests, game, calls } = fakeApi();
    await quests.listRecurringQuests();
    await quests.listRecurringQuests('PAUSED');
    await game.getGameQuests();
    await quests.updateRecurringQuest('r 1', { status: 'PAUSED' });
    await quests.createRecurringQuest({ title: 'X', extra: 1 });
    await quests.deleteRecurringQuest('r 1');
    expect(calls).toEqual([
      { path: '/game/recurring/u%2F1', method: 'GET', body: undefined },
      { path: '/game/recurring/u%2F1?status=PAUSED', method: 'GET', body: undefined },
      { path: '/game/quests/u%2F1', method: 'GET', body: undefined },
      { path: '/game/recurring/u%2F1/r%201', method: 'PUT', body: { status: 'PAUSED' } },
      { path: '/recurring/u%2F1/create', method: 'POST', body: { title: 'X', extra: 1 } },
      { path: '/recurring/u%2F1/r%201', method: 'DELETE', body: undefined },
    ]);
  });

  it('sends the plan as goal, context and duration_days, and refining adds the shown list and the feedback', async () => {
    const { quests, calls } = fakeApi({ suggestions: [{ title: 'A' }, 'x'] });
    expect(await quests.suggestRecurringQuests(PLAN)).toEqual([{ title: 'A' }]);
    await quests.refineRecurringQuests(PLAN, [{ title: 'A' }], 'mais curta');
    expect(calls.map(({ path, body }) => [path, body])).toEqual([
      ['/recurring/suggest', { goal: 'Ler', context: '', duration_days: 90 }],
      [
        '/recurring/refine',
        { goal: 'Ler', context: '', duration_days: 90, previous_suggestions: [{ title: 'A' }], feedback: 'mais curta' },
      ],
    ]);
  });

  it.each([null, {}, { suggestions: 'nada' }, []])('reads %j as no suggestions', async (answer) => {
    expect(await fakeApi(answer).quests.suggestRecurringQuests(PLAN)).toEqual([]);
  });
});
