import { act, renderHook, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../core/api';
import { createLiveClient, globalTimers } from '../core/live/live-client';
import { createFakeStreams } from '../core/live/testing';
import { createAccountCache, type AccountCache } from '../core/services';
import { createAppStorage, createMemoryStorage } from '../core/storage';
import type { BoardColumn } from './board-types';
import { card, cardAt, idsByColumn, sampleColumns, scriptedBoardApi, snapshot } from './testing';
import { BOARD_CACHE_KEY, useBoard } from './use-board';

const NOW = Date.parse('2026-12-16T21:30:00-03:00');

function setup(prepare: (cache: AccountCache, script: ReturnType<typeof scriptedBoardApi>) => void = () => undefined) {
  const script = scriptedBoardApi();
  const memory = createMemoryStorage();
  const storage = createAppStorage(() => memory);
  const cache = createAccountCache({ storage, userId: () => 'u1', now: () => NOW });
  const streams = createFakeStreams();
  const live = createLiveClient({
    baseUrl: 'http://svc/api/v1',
    currentToken: () => 'tok',
    open: (url) => streams.open(url),
    timers: globalTimers,
    target: new EventTarget(),
  });
  const notices = { alert: vi.fn(), toast: vi.fn() };
  script.always('getBoardLabels', () => []);
  script.always('getBoardStats', () => ({ cards_completed_week: 2 }));
  script.always('getEnergy', () => ({ current: 30, max: 100 }));
  prepare(cache, script);
  const view = renderHook(() => useBoard({ notices, api: script.api, cache, live }));
  const ids = () => idsByColumn(view.result.current.columns);
  return { script, view, notices, ids };
}

/** A board shown from a first load that answered `columns`. */
async function shownBoard(columns: BoardColumn[] = sampleColumns()) {
  const context = setup();
  await act(async () => context.script.settle('getBoard', snapshot(columns)));
  await waitFor(() => expect(context.view.result.current.energy).toBe(30));
  return context;
}

const withToDo = (...cardIds: string[]) => snapshot(sampleColumns({ 'To Do': cardIds.map((id) => card(id, 'To Do')) }));

describe('loading the board', () => {
  it('shows the columns in service order with energy and stats; a first failure is the error', async () => {
    const { view, ids } = await shownBoard();
    expect(Object.keys(ids())).toEqual(['To Do', 'Doing', 'Done']);
    expect(view.result.current.canFinalize).toBe(true);
    expect(view.result.current.energyMax).toBe(100);
    expect(view.result.current.stats).toEqual({ cards_completed_week: 2 });
    expect(view.result.current.loading).toBe(false);

    const failing = setup();
    await act(async () => failing.script.settle('getBoard', new ApiError('Serviço fora do ar', 503), true));
    expect(failing.view.result.current.error).toBe('Serviço fora do ar');
    expect(failing.view.result.current.columns).toEqual([]);
    expect(failing.view.result.current.loading).toBe(false);
  });

  it('falls back to the cached board, marked stale, when the service cannot answer', async () => {
    const { view, ids } = setup((cache, script) => {
      cache.write(BOARD_CACHE_KEY, snapshot());
      script.always('getBoard', () => {
        throw new TypeError('Failed to fetch');
      });
    });
    await waitFor(() => expect(view.result.current.loading).toBe(false));
    expect(view.result.current.staleAt).toBe(NOW);
    expect(view.result.current.error).toBeNull();
    expect(ids()['To Do']).toEqual(['a', 'b', 'c']);
  });

  it('keeps the answer of the last load started, in whatever order the answers arrive', async () => {
    const { script, view, ids } = await shownBoard();
    act(() => void view.result.current.loadBoard());
    act(() => void view.result.current.loadBoard());
    // The newer answers first; the older arrives late and is dropped.
    await act(async () => script.settle('getBoard', withToDo('new'), false, true));
    await act(async () => script.settle('getBoard', withToDo('old')));
    expect(ids()['To Do']).toEqual(['new']);

    act(() => void view.result.current.loadBoard());
    act(() => void view.result.current.loadBoard());
    await act(async () => script.settle('getBoard', withToDo('older')));
    await act(async () => script.settle('getBoard', withToDo('newest')));
    expect(ids()['To Do']).toEqual(['newest']);
    // A later failure the cache cannot stand in for keeps the columns and says what failed.
    act(() => void view.result.current.loadBoard());
    await act(async () => script.settle('getBoard', new ApiError('Acesso negado', 403), true));
    expect(ids()['To Do']).toEqual(['newest']);
    expect(view.result.current.error).toBe('Acesso negado');
    // A service that is down: the cached board, marked stale.
    act(() => void view.result.current.loadBoard());
    await act(async () => script.settle('getBoard', new ApiError('Tempo esgotado', 504), true));
    expect(view.result.current.error).toBeNull();
    expect(view.result.current.staleAt).toBe(NOW);
  });
});

describe('moving a card', () => {
  it('moves at once to the top of the target, toasts, and reloads', async () => {
    const { script, view, ids, notices } = await shownBoard();
    act(() => void view.result.current.moveCard('b', 'Doing', 'keyboard'));
    expect(ids()).toEqual({ 'To Do': ['a', 'c'], Doing: ['b', 'd'], Done: ['e'] });
    expect(view.result.current.inFlight.has('b')).toBe(true);
    expect(script.argsOf('moveBoardCard')).toEqual([['b', 'Doing', 'keyboard']]);
    await act(async () => script.settle('moveBoardCard', { ...card('b', 'Doing'), minutes: 12 }));
    expect(cardAt(view.result.current.columns, 'Doing', 0).minutes).toBe(12);
    expect(view.result.current.inFlight.size).toBe(0);
    expect(notices.toast).toHaveBeenCalledWith('“Tarefa b” movida para Doing.');
    expect(script.waiting('getBoard')).toBe(1);
  });

  it.each<[string, string, string]>([
    ['to its own column', 'a', 'To Do'],
    ['to a column that does not exist', 'a', 'Blocked'],
    ['of a card not on the board', 'zz', 'Doing'],
  ])('ignores a move %s', async (_case, id, to) => {
    const { script, view } = await shownBoard();
    await act(async () => view.result.current.moveCard(id, to, 'manual'));
    expect(script.argsOf('moveBoardCard')).toEqual([]);
  });

  it('a rejected move puts the card back at its old index and says why', async () => {
    const { script, view, ids, notices } = await shownBoard();
    act(() => void view.result.current.moveCard('b', 'Done', 'drag_drop'));
    expect(cardAt(view.result.current.columns, 'Done', 0)).toMatchObject({ id: 'b', list: 'Done', due_complete: true });
    await act(async () => script.settle('moveBoardCard', new ApiError('Card bloqueado', 409), true));
    expect(ids()).toEqual({ 'To Do': ['a', 'b', 'c'], Doing: ['d'], Done: ['e'] });
    expect(cardAt(view.result.current.columns, 'To Do', 1)).toMatchObject({ list: 'To Do', due_complete: false });
    expect(notices.alert).toHaveBeenCalledWith('Falha ao mover tarefa: Card bloqueado');
  });

  it('a second move of a card in flight is ignored; moves of other cards land or roll back on their own', async () => {
    const { script, view, ids } = await shownBoard();
    act(() => void view.result.current.moveCard('a', 'Doing', 'drag_drop'));
    act(() => void view.result.current.moveCard('a', 'Done', 'drag_drop'));
    act(() => void view.result.current.moveCard('c', 'Done', 'drag_drop'));
    expect(script.argsOf('moveBoardCard')).toEqual([
      ['a', 'Doing', 'drag_drop'],
      ['c', 'Done', 'drag_drop'],
    ]);
    // c fails first, then a lands.
    await act(async () => script.settle('moveBoardCard', new ApiError('não', 500), true, true));
    expect(ids()).toEqual({ 'To Do': ['b', 'c'], Doing: ['a', 'd'], Done: ['e'] });
    await act(async () => script.settle('moveBoardCard', null));
    expect(ids()).toEqual({ 'To Do': ['b', 'c'], Doing: ['a', 'd'], Done: ['e'] });
  });

  it('reloads while a move is in flight leave the columns alone', async () => {
    const { script, view, ids } = await shownBoard();
    act(() => void view.result.current.moveCard('a', 'Doing', 'drag_drop'));
    act(() => void view.result.current.loadBoard());
    await act(async () => script.settle('getBoard', snapshot(), false, true));
    expect(ids()['Doing']).toEqual(['a', 'd']);
  });

  it('a load that began before the move ended, answering after it, never puts the card back', async () => {
    const { script, view, ids } = await shownBoard();
    act(() => void view.result.current.moveCard('a', 'Doing', 'drag_drop'));
    // Started during the move; the service had not yet seen it.
    act(() => void view.result.current.loadBoard());
    await act(async () => script.settle('moveBoardCard', card('a', 'Doing')));
    // The move's own reload is waiting now too; the earlier load answers first with the old board.
    expect(script.waiting('getBoard')).toBe(2);
    await act(async () => script.settle('getBoard', snapshot()));
    expect(ids()['Doing']).toEqual(['a', 'd']);
    const after = sampleColumns({
      'To Do': [card('b', 'To Do'), card('c', 'To Do')],
      Doing: [card('a', 'Doing'), card('d', 'Doing')],
    });
    await act(async () => script.settle('getBoard', snapshot(after)));
    expect(ids()).toEqual({ 'To Do': ['b', 'c'], Doing: ['a', 'd'], Done: ['e'] });
  });
});

describe('creating a card', () => {
  it('inserts the new card at the top, takes the energy left, and trims the title', async () => {
    const { script, view, ids } = await shownBoard();
    let created: Promise<boolean> | undefined;
    act(() => {
      created = view.result.current.createCard('Doing', '  Estudar regência  ', 8);
    });
    expect(script.argsOf('createBoardCard')).toEqual([['Estudar regência', 8, 'Doing']]);
    await act(async () =>
      script.settle('createBoardCard', {
        card: card('n', 'Doing', { title: 'Estudar regência' }),
        stamina_current: 22,
      }),
    );
    await expect(created).resolves.toBe(true);
    expect(ids()['Doing']).toEqual(['n', 'd']);
    expect(view.result.current.energy).toBe(22);
  });

  it.each<[string, ApiError, string]>([
    [
      'too little energy',
      new ApiError('Energia insuficiente', 409, { reason: 'stamina_insufficient', needed: 34, stamina_current: 30 }),
      'Energia insuficiente. Necessário: 34 · disponível: 30. Energia recupera pelo menos 1 ponto por minuto; a taxa aumenta com a Vitalidade.',
    ],
    [
      'any other failure',
      new ApiError('Título inválido', 422, 'Título inválido'),
      'Falha ao criar tarefa: Título inválido',
    ],
  ])('alerts on %s and inserts nothing', async (_case, error, message) => {
    const { script, view, ids, notices } = await shownBoard();
    let created: Promise<boolean> | undefined;
    act(() => {
      created = view.result.current.createCard('To Do', 'Nova', 8);
    });
    await act(async () => script.settle('createBoardCard', error, true));
    await expect(created).resolves.toBe(false);
    expect(notices.alert).toHaveBeenCalledWith(message);
    expect(ids()['To Do']).toEqual(['a', 'b', 'c']);
    expect(view.result.current.energy).toBe(30);
  });

  it('sends nothing for a blank title', async () => {
    const { script, view } = await shownBoard();
    await act(async () => void (await view.result.current.createCard('To Do', '   ', 2)));
    expect(script.argsOf('createBoardCard')).toEqual([]);
  });
});
