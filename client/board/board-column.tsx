import { memo, useId } from 'react';
import { BoardCardView, type CardActions } from './board-card';
import { columnDotColor, columnPoints } from './board-figures';
import { DONE, type BoardColumn } from './board-types';
import { CardComposer } from './card-composer';
import { COLUMN_ATTR } from './use-card-drag';

interface Props {
  column: BoardColumn;
  columnNames: readonly string[];
  /** Ids of this column's cards whose move is in flight, joined by "\n" (a text, so an unchanged set is equal). */
  movingIds: string;
  now: number;
  energy: number | null;
  actions: CardActions;
  onCreate(column: string, title: string, difficulty: number): Promise<boolean>;
}

/** A column: its header, the composer (not in Done) and its cards, or "vazio". */
export const BoardColumnView = memo(function BoardColumnView({
  column,
  columnNames,
  movingIds,
  now,
  energy,
  actions,
  onCreate,
}: Props) {
  const moving = new Set(movingIds === '' ? [] : movingIds.split('\n'));
  const { cards } = column;
  const headingId = useId();
  return (
    <section className="qv-column" {...{ [COLUMN_ATTR]: column.name }} aria-labelledby={headingId}>
      <header className="qv-column-head">
        <span className="qv-column-dot" style={{ background: columnDotColor(column.name) }} aria-hidden="true" />
        <h2 id={headingId} className="qv-column-name">
          {column.name.toUpperCase()}
        </h2>
        <span className="qv-column-figure" title="tarefas · soma de dificuldade">
          {`${cards.length} · ${columnPoints(cards)}pts`}
        </span>
      </header>
      {column.name !== DONE ? <CardComposer column={column.name} energy={energy} onCreate={onCreate} /> : null}
      <div className="qv-column-cards">
        {cards.length === 0 ? <p className="qv-column-empty">vazio</p> : null}
        {cards.map((card) => (
          <BoardCardView
            key={card.id}
            card={card}
            columnNames={columnNames}
            moving={moving.has(card.id)}
            now={now}
            actions={actions}
          />
        ))}
      </div>
    </section>
  );
});
