// Card ids a test wants bulk requests to report as failed, per board. Kept
// beside the board object rather than in it, so replacing or resetting the
// board forgets them.

import type { Board } from './account-data.ts';

const failing = new WeakMap<Board, ReadonlySet<string>>();

/** From now on, bulk requests on this board report these ids as failed (replacing earlier ones). */
export function failBulkCards(board: Board, ids: readonly string[]): void {
  failing.set(board, new Set(ids));
}

export const bulkFailsFor = (board: Board, id: string): boolean => failing.get(board)?.has(id) ?? false;
