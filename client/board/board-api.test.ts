import { describe, expect, it } from 'vitest';
import { UnsafePathSegment, type ApiClient } from '../core/api';
import { createBoardApi, readBulkOutcome, readSnapshot } from './board-api';

/** An api client that records each request and answers `answer`. */
function recording(answer: unknown = null) {
  const requests: { path: string; method: string; body: unknown }[] = [];
  const client: ApiClient = {
    request: async <T>(path: string, options: RequestInit = {}) => {
      requests.push({
        path,
        method: options.method ?? 'GET',
        body: typeof options.body === 'string' ? JSON.parse(options.body) : undefined,
      });
      return answer as T;
    },
    requireUserId: () => 'u 1',
  };
  return { api: createBoardApi(client), requests };
}

describe('board api', () => {
  it.each<[string, (api: ReturnType<typeof createBoardApi>) => Promise<unknown>, object]>([
    [
      'a move made on the board',
      (api) => api.moveBoardCard('c/1', 'Doing', 'drag_drop'),
      {
        path: '/board/cards/c%2F1/move',
        method: 'POST',
        body: { list: 'Doing', source: 'drag_drop', pos: 'top' },
      },
    ],
    [
      'completing from the editor',
      (api) => api.moveBoardCard('c1', 'Done'),
      {
        path: '/board/cards/c1/move',
        method: 'POST',
        body: { list: 'Done' },
      },
    ],
    [
      'a patch',
      (api) => api.updateBoardCard('c1', { clear_due: true }),
      {
        path: '/board/cards/c1',
        method: 'PATCH',
        body: { clear_due: true },
      },
    ],
    [
      'a creation',
      (api) => api.createBoardCard('Ler', 8, 'To Do'),
      {
        path: '/board/cards',
        method: 'POST',
        body: { title: 'Ler', difficulty: 8, list: 'To Do' },
      },
    ],
    [
      'a label',
      (api) => api.addCardLabel('c1', 'Saúde'),
      { path: '/board/cards/c1/labels', method: 'POST', body: { name: 'Saúde' } },
    ],
    [
      'a label removed',
      (api) => api.removeCardLabel('c1', 'l 2'),
      { path: '/board/cards/c1/labels/l%202', method: 'DELETE' },
    ],
    ['an archive', (api) => api.archiveBoardCard('c1'), { path: '/board/cards/c1', method: 'DELETE' }],
    ['the energy', (api) => api.getEnergy(), { path: '/game/profile/u%201', method: 'GET' }],
    [
      'a bulk move',
      (api) => api.bulkBoardCards(['a', 'b'], { move_to: 'Done' }),
      { path: '/board/cards/bulk', method: 'POST', body: { card_ids: ['a', 'b'], move_to: 'Done' } },
    ],
    [
      'a bulk due removal',
      (api) => api.bulkBoardCards(['a'], { clear_due: true }),
      { path: '/board/cards/bulk', method: 'POST', body: { card_ids: ['a'], clear_due: true } },
    ],
  ])('sends %s', async (_case, call, request) => {
    const { api, requests } = recording();
    await call(api);
    expect(requests).toEqual([{ body: undefined, ...request }]);
  });

  it.each<[string, (api: ReturnType<typeof createBoardApi>) => Promise<unknown>]>([
    ['a move', (api) => api.moveBoardCard('..', 'Done')],
    ['a patch', (api) => api.updateBoardCard('.', { clear_due: true })],
    ['an archive', (api) => api.archiveBoardCard('..')],
    ['a label added', (api) => api.addCardLabel('', 'x')],
    ['a label removed', (api) => api.removeCardLabel('c1', '..')],
  ])('refuses %s on an id the URL parser would resolve, and sends nothing', async (_case, call) => {
    const { api, requests } = recording();
    await expect(call(api)).rejects.toThrow(UnsafePathSegment);
    expect(requests).toEqual([]);
  });

  it.each<[string, unknown]>([
    ['204', null],
    ['a text', 'ok'],
    ['a list', []],
    ['columns that are not a list', { columns: 'x', can_finalize_sprint: 'yes' }],
  ])('reads %s as an empty board', (_case, answer) => {
    expect(readSnapshot(answer)).toEqual({ columns: [], can_finalize_sprint: false });
  });

  it('drops cards without an id, fills a missing list from the column and ignores unknown members', () => {
    const board = readSnapshot({
      columns: [
        {
          id: 7,
          name: 'Doing',
          extra: true,
          cards: [
            { title: 'sem id' },
            { id: 'c1', title: 'Ler', labels: [{ id: 'l1', name: 'Estudo' }, { name: 'x' }], due: '' },
          ],
        },
        { cards: [] },
      ],
      can_finalize_sprint: true,
    });
    expect(board.can_finalize_sprint).toBe(true);
    expect(board.columns).toHaveLength(1);
    expect(board.columns[0]).toMatchObject({
      id: '7',
      name: 'Doing',
      cards: [
        { id: 'c1', title: 'Ler', list: 'Doing', due: null, labels: [{ id: 'l1', name: 'Estudo', color: null }] },
      ],
    });
  });

  it('a move answered with nothing gives no card; a label answer without an id gives none', async () => {
    expect(await recording(null).api.moveBoardCard('c1', 'Doing', 'manual')).toBeNull();
    expect(await recording({}).api.addCardLabel('c1', 'x')).toBeNull();
    expect(await recording({ label_id: 42 }).api.addCardLabel('c1', 'x')).toBe('42');
  });

  it.each<[string, unknown, { done: number; failed: number }]>([
    ['both lists', { done: ['a', 'b', 'c'], failed: [{ id: 'd', detail: 'x' }, 'e'] }, { done: 3, failed: 2 }],
    ['204', null, { done: 0, failed: 0 }],
    ['no failed list', { done: ['a'] }, { done: 1, failed: 0 }],
    ['no done list', { failed: ['a'] }, { done: 0, failed: 1 }],
    ['lists of another type', { done: 2, failed: 'a' }, { done: 0, failed: 0 }],
  ])('counts a bulk answer with %s', (_case, answer, outcome) => {
    expect(readBulkOutcome(answer)).toEqual(outcome);
  });
});
