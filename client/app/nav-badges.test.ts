// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { BoardSnapshot } from '../board';
import { createAccountCache } from '../core/services';
import { createAppStorage, createMemoryStorage } from '../core/storage';
import { dueReviewCount } from '../study';
import { dueReviewsBadge, openCardCount, openCardsBadge } from './nav-badges';

const card = (id: string, list: string) => ({ id, title: id, labels: [], list });
const board = (columns: Record<string, number>): BoardSnapshot => ({
  can_finalize_sprint: false,
  columns: Object.entries(columns).map(([name, cards]) => ({
    id: name,
    name,
    cards: Array.from({ length: cards }, (_, index) => card(`${name}-${index}`, name)),
  })),
});

describe('open cards', () => {
  it.each<[string, Record<string, number>, number]>([
    ['the demo board', { 'To Do': 3, Doing: 1, Done: 2 }, 4],
    [
      '"done" in any letter case, anywhere in the name',
      { Backlog: 2, DONE: 4, 'Sprint done ✓': 1, 'Feito/Done': 1 },
      2,
    ],
    ['an empty board', {}, 0],
    ['only finished cards', { Done: 5 }, 0],
  ])('counts %s', (_case, columns, expected) => {
    expect(openCardCount(board(columns))).toBe(expected);
  });
});

describe('the "Tarefas" badge', () => {
  const setup = () => {
    const backing = createMemoryStorage();
    const storage = createAppStorage(() => backing);
    const cache = createAccountCache({ storage, userId: () => 'u-ana' });
    let answer: () => Promise<BoardSnapshot> = async () => board({ 'To Do': 2, Done: 1 });
    const badge = openCardsBadge({ getBoard: () => answer(), cache });
    return { badge, cache, fail: () => (answer = () => Promise.reject(new TypeError('Load failed'))) };
  };

  it('reads the board through the account cache under "board", on the board events', async () => {
    const { badge, cache } = setup();
    expect(badge.page).toBe('board');
    expect(badge.eventTypes).toEqual(['CARD', 'SPRINT', 'POMODORO', 'QUEST']);
    await expect(badge.count()).resolves.toBe(2);
    expect([badge.describe?.(1), badge.describe?.(2)]).toEqual(['1 aberta', '2 abertas']);
    expect(cache.read<BoardSnapshot>('board')?.data.columns.map((column) => column.name)).toEqual(['To Do', 'Done']);
  });

  it('counts the last good board when the service cannot be reached', async () => {
    const { badge, fail } = setup();
    await badge.count();
    fail();
    await expect(badge.count()).resolves.toBe(2);
  });
});

describe('the "Estudo" badge', () => {
  it.each<[string, unknown, number]>([
    ['the due items', { due_today: 5, total: 8 }, 5],
    ['none due', { due_today: 0 }, 0],
    ['an answer without the count', {}, 0],
    ['a count that is not a number', { due_today: '5' }, 0],
  ])('counts %s from the review statistics', async (_case, stats, expected) => {
    const badge = dueReviewsBadge({
      count: () => dueReviewCount({ getStudyReviewStats: async () => stats as { due_today?: number } }),
    });
    expect([badge.page, badge.eventTypes]).toEqual(['study', ['STUDY']]);
    await expect(badge.count()).resolves.toBe(expected);
  });

  it('fails when the statistics cannot be read, so the shell keeps the last number', async () => {
    const badge = dueReviewsBadge({
      count: () => dueReviewCount({ getStudyReviewStats: () => Promise.reject(new TypeError('Load failed')) }),
    });
    await expect(badge.count()).rejects.toThrow('Load failed');
    expect([badge.describe?.(1), badge.describe?.(3)]).toEqual(['1 revisão para hoje', '3 revisões para hoje']);
  });
});
