import { useCallback, useDeferredValue, useEffect, useMemo, useRef, useState } from 'react';
import {
  DialogBox,
  ErrorPanel,
  LoadingPanel,
  StaleBanner,
  useDialogService,
  useToast,
  type DialogOptions,
} from '../core/services';
import { useAssistantHandoff } from '../core/shell';
import type { AppStorage } from '../core/storage';
import { useFocusPicker, type HuntCard } from '../game';
import { boardApi } from './board-api';
import type { CardActions } from './board-card';
import { BoardColumnView } from './board-column';
import { findCard } from './board-figures';
import { BoardHeader } from './board-header';
import { BoardStatsStrip } from './board-stats';
import { BoardToolbar } from './board-toolbar';
import { DONE, type BoardCard, type BoardColumn, type MoveSource } from './board-types';
import { visibleColumns } from './board-view';
import { BulkBar } from './bulk-bar';
import { CardModal, type CloseReason } from './card-modal';
import { useBoard, type BoardOptions } from './use-board';
import { useBoardFilter } from './use-board-filter';
import { SelectionContext } from './selection-store';
import { useBulk } from './use-bulk';
import { CARD_ATTR, GRIP_ATTR, markedElement, useCardDrag } from './use-card-drag';
import { useDrawnCards } from './use-drawn-cards';
import './board.css';

/** A board card as the focus session picker takes it. */
function huntCard(card: BoardCard): HuntCard {
  return {
    id: card.id,
    name: card.title,
    desc: card.desc ?? null,
    due: card.due ?? null,
    dueComplete: card.due_complete ?? null,
    labels: card.labels.map((label) => label.name),
    list_name: card.list,
    minutes_logged: card.minutes ?? null,
  };
}

export interface BoardPageProps {
  /** The services the page talks to; tests give their own. */
  services?: Pick<BoardOptions, 'api' | 'cache' | 'live'> & { storage?: AppStorage };
}

/** "Tarefas": the board's columns and cards, filtered, sorted, moved one by one or acted on in bulk. */
export function BoardPage({ services }: BoardPageProps = {}) {
  const dialogs = useDialogService();
  const toast = useToast();
  const alertRef = useRef(dialogs.showAlert);
  alertRef.current = dialogs.showAlert;
  const confirmRef = useRef(dialogs.showConfirm);
  confirmRef.current = dialogs.showConfirm;
  const notices = useMemo(
    () => ({ alert: (message: string) => void alertRef.current(message), toast: toast.show }),
    [toast.show],
  );
  const board = useBoard({ notices, ...services });
  const { columns, moveCard, loadBoard, loadSide } = board;
  const { finalizeSprint } = useAssistantHandoff();
  const openPicker = useFocusPicker();
  const [editing, setEditing] = useState<BoardCard | null>(null);
  const view = useBoardFilter(services?.storage);
  const confirm = useCallback((message: string, options: DialogOptions) => confirmRef.current(message, options), []);
  const bulk = useBulk({ api: services?.api ?? boardApi, notices, confirm, loadBoard, columns });
  const bulkOn = useRef(bulk.on);
  bulkOn.current = bulk.on;

  const boardRef = useRef<HTMLDivElement>(null);
  const ghostRef = useRef<HTMLDivElement>(null);
  const drop = useCallback((id: string, to: string) => void moveCard(id, to, 'drag_drop'), [moveCard]);
  const { onPointerDown } = useCardDrag({
    board: boardRef,
    ghost: ghostRef,
    onDrop: drop,
    disabled: bulk.on,
  });

  // After a keyboard move the card is drawn in its new column; its grip keeps the focus.
  const refocus = useRef<string | null>(null);

  const shown = useRef(columns);
  shown.current = columns;
  const { toggle } = bulk;
  const actions = useMemo<CardActions>(
    () => ({
      move(id: string, to: string, source: MoveSource) {
        refocus.current = source === 'keyboard' ? id : null;
        void moveCard(id, to, source);
      },
      open(id: string) {
        if (bulkOn.current) return toggle(id);
        const place = findCard(shown.current, id);
        if (!place) return;
        setEditing(place.card);
        void loadSide();
      },
      hunt: openPicker
        ? (id: string) => {
            const place = findCard(shown.current, id);
            if (place) openPicker(huntCard(place.card));
          }
        : undefined,
    }),
    [moveCard, loadSide, openPicker, toggle],
  );

  // The names as one text, so the list keeps its object while the names stay the same.
  const namesKey = columns.map((column) => column.name).join('\n');
  const columnNames = useMemo(() => (namesKey === '' ? [] : namesKey.split('\n')), [namesKey]);
  const doneCount = columns.find((column) => column.name === DONE)?.cards.length ?? 0;
  const minute = Math.floor(Date.now() / 60_000) * 60_000;
  // The last visible columns, so a column whose visible cards did not change keeps its object.
  const lastVisible = useRef<BoardColumn[]>([]);
  const visible = useMemo(() => {
    lastVisible.current = visibleColumns(columns, view.filter, minute, lastVisible.current);
    return lastVisible.current;
  }, [columns, view.filter, minute]);
  // The columns drawn follow in a background render that yields to the browser every few
  // milliseconds: a reload that moves hundreds of cards takes no long task.
  const drawnColumns = useDeferredValue(visible);
  const drawn = useDrawnCards(drawnColumns);

  useEffect(() => {
    const id = refocus.current;
    if (!id) return;
    const card = boardRef.current ? markedElement(boardRef.current, CARD_ATTR, id) : null;
    const grip = card?.querySelector<HTMLElement>(`[${GRIP_ATTR}]`);
    if (grip && document.activeElement !== grip) grip.focus();
  }, [drawnColumns]);

  const finalize = useMemo(
    () =>
      finalizeSprint
        ? () => {
            void dialogs
              .showConfirm(
                `Finalizar a sprint com ${doneCount} tarefa(s) concluída(s)? Todas as tarefas de Done serão movidas para o histórico da sprint, incluindo as ocultas pelos filtros. Você acompanhará a finalização no Assistente.`,
                { title: 'Finalizar sprint', confirmLabel: 'Finalizar sprint' },
              )
              .then((confirmed) => {
                if (confirmed) finalizeSprint();
              });
          }
        : null,
    [finalizeSprint, doneCount, dialogs],
  );

  const closeEditor = useCallback(
    (reason: CloseReason) => {
      setEditing(null);
      if (reason !== 'escape') {
        void loadBoard();
        void loadSide();
      }
    },
    [loadBoard, loadSide],
  );

  const archive = async (card: BoardCard) => {
    const confirmed = await dialogs.showConfirm(
      `Arquivar "${card.title}"? A tarefa sai do board mas continua no Trello.`,
      { destructive: true, confirmLabel: 'Arquivar' },
    );
    if (!confirmed) return;
    if (await board.archiveCard(card)) setEditing(null);
  };

  const complete = (card: BoardCard) => {
    setEditing(null);
    void board.completeCard(card);
  };

  const { sync, retryFirstLoad } = board;
  const retry = useCallback(() => void sync(), [sync]);

  if (board.loading && columns.length === 0) {
    return <LoadingPanel message="Quorvel desenha o campo de batalha da sua conta…" />;
  }
  if (board.error !== null && columns.length === 0) {
    return (
      <>
        <ErrorPanel detail={board.error} onRetry={() => void retryFirstLoad()} />
        <DialogBox service={dialogs} />
      </>
    );
  }

  return (
    <div
      className={['qv-board', bulk.on ? 'qv-board-bulk-mode' : '', bulk.barShown ? 'qv-board-bulking' : '']
        .filter(Boolean)
        .join(' ')}
    >
      <BoardHeader
        columns={columns}
        now={minute}
        {...view}
        bulk={bulk.on}
        onBulk={bulk.setOn}
        tools={
          <BoardToolbar
            energy={board.energy}
            energyMax={board.energyMax}
            stats={board.stats}
            canFinalize={board.canFinalize}
            doneCount={doneCount}
            onFinalize={finalize}
            onHunt={openPicker ? () => openPicker() : null}
            syncing={board.syncing}
            onSync={retry}
          />
        }
      />
      {board.staleAt !== null || board.error !== null ? <StaleBanner at={board.staleAt} onRetry={retry} /> : null}
      <SelectionContext.Provider value={bulk.selection}>
        <div className="qv-board-columns" ref={boardRef} onPointerDown={onPointerDown}>
          {drawnColumns.map((column) => (
            <BoardColumnView
              key={column.id}
              column={column}
              columnNames={columnNames}
              movingIds={column.cards
                .filter((card) => board.inFlight.has(card.id))
                .map((card) => card.id)
                .join('\n')}
              now={minute}
              energy={board.energy}
              actions={actions}
              onCreate={board.createCard}
              bulk={bulk.on}
              drawn={Math.min(drawn, column.cards.length)}
              onToggleAll={bulk.toggleAll}
              onArchiveAll={bulk.archiveAll}
            />
          ))}
        </div>
      </SelectionContext.Provider>
      {board.stats ? <BoardStatsStrip stats={board.stats} /> : null}
      {bulk.barShown ? (
        <BulkBar
          count={bulk.selected.size}
          labels={board.labels}
          date={bulk.date}
          running={bulk.running}
          onDate={bulk.setDate}
          onRun={(action) => void bulk.run(action)}
          onClear={bulk.clear}
        />
      ) : null}
      <div ref={ghostRef} className="qv-board-ghost" hidden aria-hidden="true" />
      {editing ? (
        <CardModal
          card={editing}
          api={services?.api}
          boardLabels={board.labels}
          onClose={closeEditor}
          onSaved={() => {
            setEditing(null);
            void loadBoard();
          }}
          onLabelsChanged={() => {
            void loadBoard();
            void loadSide();
          }}
          onRefreshLabels={() => void loadSide()}
          onArchive={(card) => void archive(card)}
          onStartHunt={
            openPicker
              ? (card) => {
                  setEditing(null);
                  openPicker(huntCard(card));
                }
              : undefined
          }
          onComplete={complete}
          alert={(message) => void alertRef.current(message)}
          confirm={confirm}
        />
      ) : null}
      <DialogBox service={dialogs} />
    </div>
  );
}

export default BoardPage;
