// The board endpoints, one typed method each. Answers go through the
// answer-shape helpers: a card without an id is dropped, a missing list is
// empty, and a card without `list` takes its column's name.
import { apiClient, apiPath, isRecord, listOf, numberOr, recordOf, type ApiClient } from '../core/api';
import type {
  BoardCard,
  BoardColumn,
  BoardLabel,
  BoardSnapshot,
  BoardStats,
  BulkAction,
  BulkOutcome,
  CardPatch,
  CreatedCard,
  Energy,
  MoveSource,
} from './board-types';

/** Where the board's last good read is kept in the account cache (the page and the navigation badge share it). */
export const BOARD_CACHE_KEY = 'board';

export interface BoardApi {
  getBoard(): Promise<BoardSnapshot>;
  getBoardLabels(): Promise<BoardLabel[]>;
  getBoardStats(): Promise<BoardStats | null>;
  /** Energy from the game profile. */
  getEnergy(): Promise<Energy>;
  createBoardCard(title: string, difficulty: number, list: string): Promise<CreatedCard>;
  /** The moved card when the service sends it back. */
  moveBoardCard(id: string, list: string, source?: MoveSource): Promise<BoardCard | null>;
  updateBoardCard(id: string, patch: CardPatch): Promise<void>;
  /** The id of the label now on the card, when the service tells it. */
  addCardLabel(id: string, name: string): Promise<string | null>;
  removeCardLabel(id: string, labelId: string): Promise<void>;
  archiveBoardCard(id: string): Promise<void>;
  /** One action on many cards; only the numbers done and failed are read. */
  bulkBoardCards(ids: readonly string[], action: BulkAction): Promise<BulkOutcome>;
}

const text = (value: unknown): string | null =>
  typeof value === 'string' ? value : typeof value === 'number' ? String(value) : null;

export function readLabel(value: unknown): BoardLabel | null {
  if (!isRecord(value)) return null;
  const id = text(value.id);
  const name = text(value.name);
  if (id === null || name === null) return null;
  return { id, name, color: typeof value.color === 'string' ? value.color : null };
}

const labelsOf = (value: unknown): BoardLabel[] =>
  listOf(value)
    .map(readLabel)
    .filter((label): label is BoardLabel => label !== null);

/** A card as the page uses it, or null when it has no id. */
export function readCard(value: unknown, column?: string): BoardCard | null {
  if (!isRecord(value)) return null;
  const id = text(value.id);
  if (id === null || id === '') return null;
  return {
    ...(value as Partial<BoardCard>),
    id,
    title: text(value.title) ?? text(value.name) ?? '',
    difficulty: numberOr(value.difficulty),
    desc: typeof value.desc === 'string' ? value.desc : null,
    due: typeof value.due === 'string' && value.due !== '' ? value.due : null,
    due_complete: value.due_complete === true,
    labels: labelsOf(value.labels),
    list: text(value.list) ?? column ?? '',
    minutes: numberOr(value.minutes),
  };
}

function readColumn(value: unknown, index: number): BoardColumn | null {
  if (!isRecord(value)) return null;
  const name = text(value.name);
  if (name === null) return null;
  const cards = listOf(value.cards)
    .map((card) => readCard(card, name))
    .filter((card): card is BoardCard => card !== null);
  return { id: text(value.id) ?? `column-${index}`, name, cards };
}

export function readSnapshot(value: unknown): BoardSnapshot {
  const body = recordOf<{ columns?: unknown; can_finalize_sprint?: unknown }>(value);
  const columns = listOf(body?.columns)
    .map(readColumn)
    .filter((column): column is BoardColumn => column !== null);
  return { columns, can_finalize_sprint: body?.can_finalize_sprint === true };
}

const lengthOf = (value: unknown): number => (Array.isArray(value) ? value.length : 0);

/** A bulk answer's counts; a 204 or an answer without `done` or `failed` counts them as empty. */
export function readBulkOutcome(value: unknown): BulkOutcome {
  const body = recordOf<{ done?: unknown; failed?: unknown }>(value);
  return { done: lengthOf(body?.done), failed: lengthOf(body?.failed) };
}

export function createBoardApi(api: ApiClient = apiClient): BoardApi {
  const cardPath = (id: string) => apiPath`/board/cards/${id}`;
  const post = (path: string, body: unknown) =>
    api.request<unknown>(path, { method: 'POST', body: JSON.stringify(body) });

  return {
    getBoard: () => api.request<unknown>('/board').then(readSnapshot),
    getBoardLabels: () => api.request<unknown>('/board/labels').then(labelsOf),
    getBoardStats: () => api.request<unknown>('/board/stats').then((body) => recordOf<BoardStats>(body)),
    async getEnergy() {
      const profile = recordOf<{ stamina_current?: unknown; stamina_max?: unknown }>(
        await api.request<unknown>(apiPath`/game/profile/${api.requireUserId()}`),
      );
      return { current: numberOr(profile?.stamina_current), max: numberOr(profile?.stamina_max) };
    },
    async createBoardCard(title, difficulty, list) {
      const body = recordOf<{ card?: unknown; stamina_current?: unknown }>(
        await post('/board/cards', { title, difficulty, list }),
      );
      return { card: readCard(body?.card, list), stamina_current: numberOr(body?.stamina_current) };
    },
    async moveBoardCard(id, list, source) {
      const body = await post(`${cardPath(id)}/move`, source ? { list, source, pos: 'top' } : { list });
      return readCard(body, list);
    },
    async updateBoardCard(id, patch) {
      await api.request(cardPath(id), { method: 'PATCH', body: JSON.stringify(patch) });
    },
    async addCardLabel(id, name) {
      const body = recordOf<{ label_id?: unknown }>(await post(`${cardPath(id)}/labels`, { name }));
      return text(body?.label_id);
    },
    async removeCardLabel(id, labelId) {
      await api.request(apiPath`/board/cards/${id}/labels/${labelId}`, { method: 'DELETE' });
    },
    async archiveBoardCard(id) {
      await api.request(cardPath(id), { method: 'DELETE' });
    },
    bulkBoardCards: (ids, action) => post('/board/cards/bulk', { card_ids: ids, ...action }).then(readBulkOutcome),
  };
}

export const boardApi: BoardApi = createBoardApi();
