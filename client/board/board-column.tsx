import { memo, useId } from 'react';
import { BoardCardView, type CardActions } from './board-card';
import { columnDotColor, columnPoints } from './board-figures';
import { DONE, type BoardColumn } from './board-types';
import { isWipHigh } from './board-view';
import { CardComposer } from './card-composer';
import { COLUMN_ATTR } from './use-card-drag';

/** A card's estimated height with the gap below it, for the cards not drawn yet. */
const CARD_ESTIMATE_PX = 82;

interface Props {
  /** The column with only its visible cards, in the order shown. */
  column: BoardColumn;
  columnNames: readonly string[];
  /** Ids of this column's cards whose move is in flight, joined by "\n" (a text, so an unchanged set is equal). */
  movingIds: string;
  now: number;
  energy: number | null;
  actions: CardActions;
  onCreate(column: string, title: string, difficulty: number): Promise<boolean>;
  bulk: boolean;
  /** How many of its cards are drawn so far (a long board is drawn in steps). */
  drawn: number;
  /** "todos": selects the given cards, or unselects them when all are selected. */
  onToggleAll(ids: readonly string[]): void;
  /** "arquivar todos" on the given cards. */
  onArchiveAll(ids: readonly string[]): void;
}

/** A column: its header, the composer (not in Done, not in bulk mode) and its visible cards, or "vazio". */
export const BoardColumnView = memo(function BoardColumnView({
  column,
  columnNames,
  movingIds,
  now,
  energy,
  actions,
  onCreate,
  bulk,
  drawn,
  onToggleAll,
  onArchiveAll,
}: Props) {
  const moving = new Set(movingIds === '' ? [] : movingIds.split('\n'));
  const { cards } = column;
  const headingId = useId();
  const wip = isWipHigh(column);
  const ids = () => cards.map((card) => card.id);
  const rest = Math.max(0, cards.length - drawn);
  const shown = rest > 0 ? cards.slice(0, drawn) : cards;
  return (
    <section
      className="qv-board-column"
      {...{ [COLUMN_ATTR]: column.name }}
      aria-labelledby={headingId}
      aria-busy={rest > 0 || undefined}
    >
      <header className="qv-board-column-head">
        <span className="qv-board-column-dot" style={{ background: columnDotColor(column.name) }} aria-hidden="true" />
        <h2 id={headingId} className="qv-board-column-name">
          {column.name.toUpperCase()}
        </h2>
        <span
          className={wip ? 'qv-board-column-figure qv-board-column-figure-wip' : 'qv-board-column-figure'}
          title={wip ? 'WIP alto: mais de 3 em andamento dilui o foco' : 'tarefas · soma de dificuldade'}
        >
          {`${cards.length} · ${columnPoints(cards)}pts`}
        </span>
        {cards.length > 0 && bulk ? (
          <button type="button" className="qv-board-column-link" onClick={() => onToggleAll(ids())}>
            todos
          </button>
        ) : null}
        {cards.length > 0 && !bulk && column.name === DONE ? (
          <button
            type="button"
            className="qv-board-column-link"
            title="Arquivar as tarefas visíveis de Done"
            onClick={() => onArchiveAll(ids())}
          >
            arquivar todos
          </button>
        ) : null}
      </header>
      {column.name !== DONE && !bulk ? <CardComposer column={column.name} energy={energy} onCreate={onCreate} /> : null}
      <div className="qv-board-column-cards">
        {cards.length === 0 ? <p className="qv-board-column-empty">vazio</p> : null}
        {shown.map((card) => (
          <BoardCardView
            key={card.id}
            card={card}
            columnNames={columnNames}
            moving={moving.has(card.id)}
            now={now}
            actions={actions}
          />
        ))}
        {rest > 0 ? (
          <div className="qv-board-column-rest" style={{ height: rest * CARD_ESTIMATE_PX }} aria-hidden="true" />
        ) : null}
      </div>
    </section>
  );
});
