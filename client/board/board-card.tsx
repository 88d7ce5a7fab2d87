import { Clock, Crosshair, GripVertical } from 'lucide-react';
import { memo, useState, type KeyboardEvent, type MouseEvent } from 'react';
import { cardDifficulty, cardName, dueChipText, dueUrgency, isDoneCard, isOverdue, loggedTime } from './board-figures';
import { DONE, type BoardCard as Card, type MoveSource } from './board-types';
import { useCardSelected } from './selection-store';
import { CARD_ATTR, GRIP_ATTR, OPEN_ATTR } from './use-card-drag';

export interface CardActions {
  move(id: string, to: string, source: MoveSource): void;
  open(id: string): void;
  /** Starts a focus session on the card; absent while this version has none. */
  hunt?: (id: string) => void;
}

interface Props {
  card: Card;
  /** Every column name, in board order (never filtered). */
  columnNames: readonly string[];
  moving: boolean;
  /** The minute overdue is judged at. */
  now: number;
  actions: CardActions;
}

const INTERACTIVE = 'button, a, input, select, textarea';

/**
 * One card: grip, difficulty, title, the move row when opened, and its chips.
 * It holds bulk mode's select button too: the board's `qv-board-bulk-mode`
 * class shows it instead of the grip, the focus button and the move row, so
 * turning bulk mode on draws no card again.
 */
export const BoardCardView = memo(function BoardCardView({ card, columnNames, moving, now, actions }: Props) {
  const [movesOpen, setMovesOpen] = useState(false);
  const name = cardName(card);
  const done = isDoneCard(card);
  const overdue = isOverdue(card, now);
  const difficulty = cardDifficulty(card);
  const column = card.list;
  const others = columnNames.filter((other) => other !== column);

  const onGripKey = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
    event.preventDefault();
    const index = columnNames.indexOf(column);
    const target = columnNames[index + (event.key === 'ArrowLeft' ? -1 : 1)];
    if (index >= 0 && target !== undefined) actions.move(card.id, target, 'keyboard');
  };

  const onCardClick = (event: MouseEvent<HTMLElement>) => {
    const control = (event.target as Element).closest(INTERACTIVE);
    if (control && !control.hasAttribute(OPEN_ATTR)) return;
    actions.open(card.id);
  };

  const classes = ['qv-card'];
  if (overdue) classes.push('qv-card-overdue');
  if (moving) classes.push('qv-card-moving');

  return (
    <article
      className={classes.join(' ')}
      {...{ [CARD_ATTR]: card.id }}
      data-card-title={name}
      aria-busy={moving}
      aria-label={name}
      onClick={onCardClick}
    >
      <div className="qv-card-top">
        <CardSelect id={card.id} name={name} />
        <button
          type="button"
          className="qv-card-grip"
          {...{ [GRIP_ATTR]: '' }}
          aria-label={`Mover ${name}`}
          title="Arraste para outra coluna ou use as setas do teclado"
          aria-expanded={movesOpen}
          disabled={moving}
          onClick={() => setMovesOpen((open) => !open)}
          onKeyDown={onGripKey}
        >
          <GripVertical size={14} aria-hidden="true" />
        </button>
        {difficulty !== null ? (
          <span className="qv-card-difficulty" title={`Dificuldade ${difficulty}`}>
            {difficulty}
          </span>
        ) : null}
        <button
          type="button"
          {...{ [OPEN_ATTR]: '' }}
          className={done ? 'qv-card-open qv-card-title-done' : 'qv-card-open'}
        >
          {name}
        </button>
        {actions.hunt && column !== DONE ? (
          <button
            type="button"
            className="qv-card-hunt"
            aria-label="Iniciar Sessão de foco"
            title="Iniciar Sessão de foco"
            onClick={() => actions.hunt?.(card.id)}
          >
            <Crosshair size={14} aria-hidden="true" />
          </button>
        ) : null}
      </div>
      {movesOpen ? (
        <div className="qv-card-moves">
          {others.map((other) => (
            <button
              key={other}
              type="button"
              className="n-btn n-btn-ghost qv-card-move"
              disabled={moving}
              onClick={() => {
                setMovesOpen(false);
                actions.move(card.id, other, 'manual');
              }}
            >
              {`Mover para ${other}`}
            </button>
          ))}
        </div>
      ) : null}
      <CardChips card={card} done={done} now={now} />
    </article>
  );
});

/** Bulk mode's select button: the one part of a card its selection redraws. */
function CardSelect({ id, name }: { id: string; name: string }) {
  const selected = useCardSelected(id);
  return (
    <button
      type="button"
      {...{ [OPEN_ATTR]: '' }}
      className="qv-card-select"
      aria-label={`Selecionar ${name}`}
      aria-pressed={selected}
    >
      <span className="qv-card-select-dot" aria-hidden="true" />
    </button>
  );
}

// Memoised apart from the card: selecting a card in bulk mode redraws its frame, not its chips.
const CardChips = memo(function CardChips({ card, done, now }: { card: Card; done: boolean; now: number }) {
  const dueText = card.due ? dueChipText(card.due) : null;
  const urgency = card.due ? dueUrgency(card.due, now) : null;
  const minutes = card.minutes ?? 0;
  const due =
    card.due && dueText ? (
      done ? (
        <span className="n-chip n-chip-ok">concluído</span>
      ) : (
        <span className={`n-chip qv-due-${urgency ?? 'future'}`} title={`Prazo: ${dueText}`}>
          <Clock size={11} aria-hidden="true" />
          {dueText}
        </span>
      )
    ) : null;
  if (card.labels.length === 0 && !due && minutes <= 0) return null;
  return (
    <div className="qv-card-chips">
      {card.labels.map((label) => (
        <span key={label.id} className="n-chip qv-card-label">
          {label.name}
        </span>
      ))}
      {due}
      {minutes > 0 ? (
        <span className="n-chip qv-card-minutes" title="Tempo investido">
          <Clock size={11} aria-hidden="true" />
          {loggedTime(minutes)}
        </span>
      ) : null}
    </div>
  );
});
