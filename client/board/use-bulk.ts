// Bulk mode: the selected cards and the one request that acts on them all.
// The service answers which cards it changed and which it could not; only the
// numbers are shown, and the board reload shows the outcome.
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { afterNextPaint, errorMessage } from '../core/base';
import type { DialogOptions } from '../core/services';
import type { BoardApi } from './board-api';
import type { BulkAction, BoardColumn } from './board-types';
import { boardCardIds } from './board-view';
import type { BoardNotices } from './use-board';
import { createSelectionStore, type SelectionStore } from './selection-store';

export interface BulkOptions {
  api: BoardApi;
  notices: BoardNotices;
  confirm(message: string, options: DialogOptions): Promise<boolean>;
  loadBoard(): Promise<void>;
  /** The unfiltered columns: the selection keeps only ids still on the board. */
  columns: readonly BoardColumn[];
}

export interface BulkState {
  on: boolean;
  selected: ReadonlySet<string>;
  /** The same selection as a store each card reads its own entry from. */
  selection: SelectionStore;
  /** The bar's date field, "YYYY-MM-DD" or "". */
  date: string;
  /** A bulk request is running. */
  running: boolean;
  /** The bar shows: cards are selected and no finished request is clearing them. */
  barShown: boolean;
  /** Turning bulk mode off clears the selection and the date. */
  setOn(on: boolean): void;
  toggle(id: string): void;
  /** Unselects `ids` when all are selected, else selects them all. */
  toggleAll(ids: readonly string[]): void;
  setDate(date: string): void;
  clear(): void;
  run(action: BulkAction): Promise<void>;
  /** "arquivar todos": archives the given (visible Done) cards after asking. */
  archiveAll(ids: readonly string[]): Promise<void>;
}

const NONE: ReadonlySet<string> = new Set();

/** "3 tarefa(s) ok, 2 falha(s)." or "3 tarefa(s) atualizada(s)." */
export const bulkToast = (done: number, failed: number): string =>
  failed > 0 ? `${done} tarefa(s) ok, ${failed} falha(s).` : `${done} tarefa(s) atualizada(s).`;

/** "4 tarefa(s) arquivada(s)." or "4 tarefa(s) arquivada(s), 1 falha(s)." */
export const archiveAllToast = (done: number, failed: number): string =>
  `${done} tarefa(s) arquivada(s)${failed > 0 ? `, ${failed} falha(s)` : ''}.`;

export function useBulk({ api, notices, confirm, loadBoard, columns }: BulkOptions): BulkState {
  const [on, setOnState] = useState(false);
  const [selection] = useState(createSelectionStore);
  const selected = useSyncExternalStore(selection.subscribe, selection.get);
  const setSelected = useCallback(
    (next: (current: ReadonlySet<string>) => ReadonlySet<string>) => selection.set(next(selection.get())),
    [selection],
  );
  const [date, setDate] = useState('');
  const [running, setRunning] = useState(false);
  const [clearing, setClearing] = useState(false);
  const deps = useRef({ api, notices, confirm, loadBoard });
  deps.current = { api, notices, confirm, loadBoard };
  const selectedRef = useRef(selected);
  selectedRef.current = selected;
  const runningRef = useRef(false);

  // Cards that left the board leave the selection; cards a filter hides stay in it.
  useEffect(() => {
    setSelected((current) => {
      if (current.size === 0) return current;
      const onBoard = boardCardIds(columns);
      const kept = [...current].filter((id) => onBoard.has(id));
      return kept.length === current.size ? current : new Set(kept);
    });
  }, [columns, setSelected]);

  const clear = useCallback(() => {
    setSelected(() => NONE);
    setDate('');
  }, [setSelected]);

  const setOn = useCallback(
    (next: boolean) => {
      setOnState(next);
      if (!next) clear();
    },
    [clear],
  );

  const toggle = useCallback(
    (id: string) => {
      setSelected((current) => {
        const next = new Set(current);
        if (!next.delete(id)) next.add(id);
        return next;
      });
    },
    [setSelected],
  );

  const toggleAll = useCallback(
    (ids: readonly string[]) => {
      setSelected((current) => {
        const next = new Set(current);
        if (ids.every((id) => current.has(id))) for (const id of ids) next.delete(id);
        else for (const id of ids) next.add(id);
        return next;
      });
    },
    [setSelected],
  );

  /** Sends one bulk request, marked as running; null when it failed (already alerted). */
  const send = useCallback(async (ids: readonly string[], action: BulkAction, failure: string) => {
    runningRef.current = true;
    setRunning(true);
    try {
      return await deps.current.api.bulkBoardCards(ids, action);
    } catch (thrown) {
      deps.current.notices.alert(`${failure}: ${errorMessage(thrown)}`);
      return null;
    } finally {
      runningRef.current = false;
      setRunning(false);
    }
  }, []);

  const run = useCallback(
    async (action: BulkAction) => {
      const ids = [...selectedRef.current];
      if (ids.length === 0 || runningRef.current) return;
      if ('archive' in action) {
        const confirmed = await deps.current.confirm(
          `Arquivar ${ids.length} tarefa(s)? Elas saem do board mas continuam no Trello.`,
          { destructive: true, confirmLabel: 'Confirmar' },
        );
        if (!confirmed || runningRef.current) return;
      }
      const outcome = await send(ids, action, 'Falha na ação em massa');
      // A failed request keeps the selection, so the user can try again.
      if (!outcome) return;
      // One frame each: the bar goes, then the selection clears, then the toast shows and the
      // reload starts. The bar and the toast change the page's reserved heights (custom
      // properties on the root), and each such change restyles every card of a long board; with
      // the cleared selection in the same frame that took a task over 50 ms.
      setClearing(true);
      afterNextPaint(() => {
        clear();
        setClearing(false);
        afterNextPaint(() => {
          deps.current.notices.toast(bulkToast(outcome.done, outcome.failed));
          void deps.current.loadBoard();
        });
      });
    },
    [send, clear],
  );

  const archiveAll = useCallback(
    async (ids: readonly string[]) => {
      if (ids.length === 0 || runningRef.current) return;
      const confirmed = await deps.current.confirm(
        `Arquivar ${ids.length} tarefa(s) do Done? Elas saem do board mas continuam no Trello.`,
        { destructive: true, confirmLabel: 'Arquivar todos' },
      );
      if (!confirmed || runningRef.current) return;
      const outcome = await send(ids, { archive: true }, 'Falha ao arquivar');
      if (!outcome) return;
      deps.current.notices.toast(archiveAllToast(outcome.done, outcome.failed));
      void deps.current.loadBoard();
    },
    [send],
  );

  const barShown = on && selected.size > 0 && !clearing;
  return {
    on,
    selected,
    selection,
    date,
    running,
    barShown,
    setOn,
    toggle,
    toggleAll,
    setDate,
    clear,
    run,
    archiveAll,
  };
}
