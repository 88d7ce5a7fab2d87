// The navigation's badges, counted here because the shell knows no feature.
import { boardApi, BOARD_CACHE_KEY, readSnapshot, type BoardSnapshot } from '../board';
import { accountCache, type AccountCache } from '../core/services';
import type { NavBadgeSource } from '../core/shell';
import { dueReviewCount, REVIEW_COUNT_EVENTS } from '../study';

/** Live events after which the number of open cards may have changed. */
export const OPEN_CARD_EVENTS = ['CARD', 'SPRINT', 'POMODORO', 'QUEST'] as const;

/** Cards in every column whose name does not contain "done", in any letter case. */
export function openCardCount(snapshot: Pick<BoardSnapshot, 'columns'>): number {
  return snapshot.columns
    .filter((column) => !column.name.toLowerCase().includes('done'))
    .reduce((sum, column) => sum + column.cards.length, 0);
}

export interface BadgeDeps {
  getBoard?: () => Promise<BoardSnapshot>;
  cache?: AccountCache;
}

/** The badge of "Tarefas": the open cards of the board, read through the account cache as the board page does. */
export function openCardsBadge({
  getBoard = () => boardApi.getBoard(),
  cache = accountCache,
}: BadgeDeps = {}): NavBadgeSource {
  return {
    page: 'board',
    eventTypes: OPEN_CARD_EVENTS,
    describe: (count) => (count === 1 ? '1 aberta' : `${count} abertas`),
    // What the cache gives back was stored as text; it is read again like an answer.
    count: async () => openCardCount(readSnapshot((await cache.load(BOARD_CACHE_KEY, getBoard)).data)),
  };
}

/** The badge of "Estudo": the review items due today; a failed load keeps the last number shown. */
export function dueReviewsBadge({
  count = () => dueReviewCount(),
}: { count?: () => Promise<number> } = {}): NavBadgeSource {
  return {
    page: 'study',
    eventTypes: REVIEW_COUNT_EVENTS,
    describe: (due) => (due === 1 ? '1 revisão para hoje' : `${due} revisões para hoje`),
    count,
  };
}

export const appBadges: readonly NavBadgeSource[] = [openCardsBadge(), dueReviewsBadge()];
