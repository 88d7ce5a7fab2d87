// A board api for tests whose answers the test gives, call by call, and a
// small board to start from.
import type { BoardApi } from './board-api';
import type { BoardCard, BoardColumn, BoardSnapshot } from './board-types';

type Waiting = { name: string; resolve(value: unknown): void; reject(error: unknown): void };

export function scriptedBoardApi() {
  const calls: { name: string; args: unknown[] }[] = [];
  const waiting: Waiting[] = [];
  const fixed = new Map<string, (...args: unknown[]) => unknown>();

  const call = <T>(name: string, ...args: unknown[]): Promise<T> => {
    calls.push({ name, args });
    const answer = fixed.get(name);
    if (answer) {
      try {
        return Promise.resolve(answer(...args) as T);
      } catch (error) {
        return Promise.reject(error);
      }
    }
    return new Promise<T>((resolve, reject) =>
      waiting.push({ name, resolve: resolve as (value: unknown) => void, reject }),
    );
  };

  const api: BoardApi = {
    getBoard: () => call('getBoard'),
    getBoardLabels: () => call('getBoardLabels'),
    getBoardStats: () => call('getBoardStats'),
    getEnergy: () => call('getEnergy'),
    createBoardCard: (...args) => call('createBoardCard', ...args),
    moveBoardCard: (...args) => call('moveBoardCard', ...args),
    updateBoardCard: (...args) => call('updateBoardCard', ...args),
    addCardLabel: (...args) => call('addCardLabel', ...args),
    removeCardLabel: (...args) => call('removeCardLabel', ...args),
    archiveBoardCard: (...args) => call('archiveBoardCard', ...args),
    bulkBoardCards: (...args) => call('bulkBoardCards', ...args),
  };

  return {
    api,
    calls,
    /** The calls of one method, as argument lists. */
    argsOf: (name: string) => calls.filter((entry) => entry.name === name).map((entry) => entry.args),
    /** Every later call of `name` answers at once with `value(...args)`; a throw rejects. */
    always(name: string, value: (...args: unknown[]) => unknown) {
      fixed.set(name, value);
    },
    /** Settles the oldest waiting call of `name` (the newest with `newest`). */
    settle(name: string, value: unknown, failed = false, newest = false) {
      const index = newest
        ? waiting.findLastIndex((entry) => entry.name === name)
        : waiting.findIndex((entry) => entry.name === name);
      if (index < 0) throw new Error(`no waiting call ${name}`);
      const [entry] = waiting.splice(index, 1) as [Waiting];
      if (failed) entry.reject(value);
      else entry.resolve(value);
    },
    waiting: (name: string) => waiting.filter((entry) => entry.name === name).length,
  };
}

export function card(id: string, list: string, extra: Partial<BoardCard> = {}): BoardCard {
  return {
    id,
    title: `Tarefa ${id}`,
    difficulty: 3,
    desc: '',
    due: null,
    due_complete: false,
    labels: [],
    list,
    minutes: 0,
    ...extra,
  };
}

/** To Do: a, b, c; Doing: d; Done: e; or other cards for the columns named in `cards`. */
export function sampleColumns(cards: Partial<Record<'To Do' | 'Doing' | 'Done', BoardCard[]>> = {}): BoardColumn[] {
  return [
    {
      id: 'todo',
      name: 'To Do',
      cards: cards['To Do'] ?? [card('a', 'To Do'), card('b', 'To Do'), card('c', 'To Do')],
    },
    { id: 'doing', name: 'Doing', cards: cards.Doing ?? [card('d', 'Doing')] },
    { id: 'done', name: 'Done', cards: cards.Done ?? [card('e', 'Done', { due_complete: true })] },
  ];
}

/** The card at `index` of the column named `column`; fails the test when there is none. */
export function cardAt(columns: readonly BoardColumn[], column: string, index: number): BoardCard {
  const found = columns.find((one) => one.name === column)?.cards[index];
  if (!found) throw new Error(`no card ${index} in ${column}`);
  return found;
}

export const snapshot = (columns: BoardColumn[] = sampleColumns(), canFinalize = true): BoardSnapshot => ({
  columns,
  can_finalize_sprint: canFinalize,
});

/** The card ids per column name. */
export const idsByColumn = (columns: readonly BoardColumn[]): Record<string, string[]> =>
  Object.fromEntries(columns.map((column) => [column.name, column.cards.map((one) => one.id)]));
