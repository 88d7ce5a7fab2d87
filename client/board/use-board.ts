// The board's records and every card operation. Loads may overlap (live
// refresh, "Sincronizar", the reload after each move); every load and every
// local change takes a number from one order, and a load's columns are
// shown only when no newer load has answered, no move is in flight and no
// local change finished after the load began. A slow reload therefore never
// puts a moved card back.
import { useCallback, useEffect, useRef, useState } from 'react';
import { isRecord, statusOf } from '../core/api';
import { errorMessage } from '../core/base';
import { liveClient, type LiveClient } from '../core/live';
import { accountCache, useLatestWins, useLiveRefresh, type AccountCache } from '../core/services';
import { BOARD_CACHE_KEY, boardApi, readSnapshot, type BoardApi } from './board-api';
import { cardName, findCard, placeCard, reconcileColumns, removeCard, replaceCard } from './board-figures';
import {
  DONE,
  type BoardCard,
  type BoardColumn,
  type BoardLabel,
  type BoardStats,
  type MoveSource,
} from './board-types';

export { BOARD_CACHE_KEY };
export const BOARD_EVENT_TYPES = ['CARD', 'LABEL', 'SPRINT', 'POMODORO', 'STAMINA'];
const SESSION_REPLACED = 499;

export interface BoardNotices {
  alert(message: string): void;
  toast(text: string): void;
}

export interface BoardOptions {
  notices: BoardNotices;
  api?: BoardApi;
  cache?: AccountCache;
  live?: LiveClient;
}

export interface BoardState {
  columns: BoardColumn[];
  canFinalize: boolean;
  labels: BoardLabel[];
  stats: BoardStats | null;
  energy: number | null;
  energyMax: number | null;
  /** Until the first board load ends. */
  loading: boolean;
  error: string | null;
  /** When the columns shown were fetched, if they come from the cache. */
  staleAt: number | null;
  /** Ids of the cards whose move is in flight. */
  inFlight: ReadonlySet<string>;
  syncing: boolean;
  loadBoard(): Promise<void>;
  loadSide(): Promise<void>;
  /** Both loaders, as "Sincronizar" runs them. */
  sync(): Promise<void>;
  /** "Tentar novamente" on the error panel: the loading panel again, then the board loader. */
  retryFirstLoad(): Promise<void>;
  moveCard(id: string, to: string, source?: MoveSource): Promise<void>;
  /** True when the card was created. */
  createCard(column: string, title: string, difficulty: number): Promise<boolean>;
  /** Moves the card to Done from the editor; true when the service took it. */
  completeCard(card: BoardCard): Promise<boolean>;
  /** Archives without asking; true when the service took it. */
  archiveCard(card: BoardCard): Promise<boolean>;
}

/** The alert for a creation the service refused. */
export function createFailure(error: unknown): string {
  const detail = (error as { detail?: unknown } | null)?.detail;
  if (isRecord(detail) && detail.reason === 'stamina_insufficient') {
    return `Energia insuficiente. Necessário: ${String(detail.needed ?? '?')} · disponível: ${String(
      detail.stamina_current ?? '?',
    )}. Energia recupera pelo menos 1 ponto por minuto; a taxa aumenta com a Vitalidade.`;
  }
  return `Falha ao criar tarefa: ${errorMessage(error)}`;
}

export function useBoard({
  notices,
  api = boardApi,
  cache = accountCache,
  live = liveClient,
}: BoardOptions): BoardState {
  const [columns, setColumns] = useState<BoardColumn[]>([]);
  const [canFinalize, setCanFinalize] = useState(false);
  const [labels, setLabels] = useState<BoardLabel[]>([]);
  const [stats, setStats] = useState<BoardStats | null>(null);
  const [energy, setEnergy] = useState<number | null>(null);
  const [energyMax, setEnergyMax] = useState<number | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [staleAt, setStaleAt] = useState<number | null>(null);
  const [inFlight, setInFlight] = useState<ReadonlySet<string>>(() => new Set());
  const [syncing, setSyncing] = useState(false);

  const deps = useRef({ api, cache, notices });
  deps.current = { api, cache, notices };

  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  // The columns as last set, readable at once by the operations.
  const shown = useRef<BoardColumn[]>([]);
  const commit = useCallback((change: (columns: BoardColumn[]) => BoardColumn[]) => {
    const next = change(shown.current);
    if (next === shown.current) return;
    shown.current = next;
    setColumns(next);
  }, []);

  const moving = useRef(new Set<string>());
  const setMoving = (id: string, on: boolean) => {
    if (on) moving.current.add(id);
    else moving.current.delete(id);
    setInFlight(new Set(moving.current));
  };

  // One order numbers board loads ("board": the newest that answered) and
  // local changes ("local": the last one that ended); the side loads have their own.
  const order = useLatestWins();
  const sideOrder = useLatestWins();

  const loadBoard = useCallback(async () => {
    if (!alive.current) return;
    const load = order.start();
    try {
      const result = await deps.current.cache.load(BOARD_CACHE_KEY, () => deps.current.api.getBoard());
      if (!alive.current || !order.claim(load, 'board')) return;
      const snapshot = readSnapshot(result.data);
      if (moving.current.size === 0 && order.applied('local') < load) {
        commit((current) => reconcileColumns(current, snapshot.columns));
      }
      setCanFinalize(snapshot.can_finalize_sprint);
      setStaleAt(result.stale ? result.at : null);
      setError(null);
    } catch (thrown) {
      if (!alive.current || statusOf(thrown) === SESSION_REPLACED || !order.claim(load, 'board')) return;
      setError(errorMessage(thrown));
    } finally {
      if (alive.current) setLoading(false);
    }
  }, [commit, order]);

  const loadSide = useCallback(async () => {
    if (!alive.current) return;
    const load = sideOrder.start();
    const { api: board } = deps.current;
    const [labelAnswer, statsAnswer, energyAnswer] = await Promise.allSettled([
      board.getBoardLabels(),
      board.getBoardStats(),
      board.getEnergy(),
    ]);
    // The newest side load wins; an older one answering late changes nothing.
    if (!alive.current || !sideOrder.isLatest(load)) return;
    if (labelAnswer.status === 'fulfilled') setLabels(labelAnswer.value);
    if (statsAnswer.status === 'fulfilled') setStats(statsAnswer.value);
    if (energyAnswer.status === 'fulfilled') {
      setEnergy(energyAnswer.value.current);
      setEnergyMax(energyAnswer.value.max);
    }
  }, [sideOrder]);

  const sync = useCallback(async () => {
    setSyncing(true);
    try {
      await Promise.all([loadBoard(), loadSide()]);
    } finally {
      if (alive.current) setSyncing(false);
    }
  }, [loadBoard, loadSide]);

  const retryFirstLoad = useCallback(async () => {
    setError(null);
    setLoading(true);
    await loadBoard();
  }, [loadBoard]);

  const loadBoth = useCallback(() => Promise.all([loadBoard(), loadSide()]), [loadBoard, loadSide]);

  useEffect(() => {
    void loadBoth();
  }, [loadBoth]);
  useLiveRefresh(loadBoth, BOARD_EVENT_TYPES, undefined, live);

  const moveCard = useCallback(
    async (id: string, to: string, source?: MoveSource) => {
      const place = findCard(shown.current, id);
      if (!place || place.column === to || moving.current.has(id)) return;
      if (!shown.current.some((column) => column.name === to)) return;
      setMoving(id, true);
      // The move takes a number as it starts, as every local change does.
      order.start();
      commit((current) => placeCard(current, { ...place.card, list: to, due_complete: to === DONE }, to, 0));
      try {
        const answer = await deps.current.api.moveBoardCard(id, to, source);
        if (answer) commit((current) => replaceCard(current, answer));
        deps.current.notices.toast(`“${cardName(place.card)}” movida para ${to}.`);
      } catch (thrown) {
        commit((current) => placeCard(current, place.card, place.column, place.index));
        deps.current.notices.alert(`Falha ao mover tarefa: ${errorMessage(thrown)}`);
      } finally {
        order.note('local');
        if (alive.current) setMoving(id, false);
        void loadBoard();
      }
    },
    [commit, loadBoard, order],
  );

  const createCard = useCallback(
    async (column: string, title: string, difficulty: number) => {
      const trimmed = title.trim();
      if (trimmed === '') return false;
      try {
        const created = await deps.current.api.createBoardCard(trimmed, difficulty, column);
        if (created.stamina_current !== null) setEnergy(created.stamina_current);
        const { card } = created;
        if (card) {
          order.note('local');
          commit((current) => placeCard(current, card, column, 0));
        }
        return true;
      } catch (thrown) {
        deps.current.notices.alert(createFailure(thrown));
        return false;
      }
    },
    [commit, order],
  );

  const completeCard = useCallback(
    async (card: BoardCard) => {
      try {
        await deps.current.api.moveBoardCard(card.id, DONE);
      } catch (thrown) {
        deps.current.notices.alert(`Falha ao concluir: ${errorMessage(thrown)}`);
        return false;
      }
      deps.current.notices.toast(`✔ "${card.title.slice(0, 40)}" concluído: recompensas a caminho.`);
      void loadBoard();
      return true;
    },
    [loadBoard],
  );

  const archiveCard = useCallback(
    async (card: BoardCard) => {
      try {
        await deps.current.api.archiveBoardCard(card.id);
      } catch (thrown) {
        deps.current.notices.alert(`Falha ao arquivar: ${errorMessage(thrown)}`);
        return false;
      }
      order.note('local');
      commit((current) => removeCard(current, card.id));
      return true;
    },
    [commit, order],
  );

  return {
    columns,
    canFinalize,
    labels,
    stats,
    energy,
    energyMax,
    loading,
    error,
    staleAt,
    inFlight,
    syncing,
    loadBoard,
    loadSide,
    sync,
    retryFirstLoad,
    moveCard,
    createCard,
    completeCard,
    archiveCard,
  };
}
