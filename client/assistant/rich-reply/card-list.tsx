import { go } from '../../core/shell';
import type { CardItem } from './card-item';
import { CardItemRow } from './card-item-row';
import { formatNumber } from './pt-br';
import './card-list.css';

interface CardListProps {
  title: string | null;
  items: CardItem[];
}

/** A list of tasks from the board, with its counts and a way to the board. */
export function CardList({ title, items }: CardListProps) {
  const heading = title ?? 'Cards';
  const overdue = items.filter((item) => item.overdue === true).length;
  return (
    <section className="n-card-flat qv-reply-cards" aria-label={heading}>
      <header className="qv-reply-cards-head">
        <span className="qv-reply-cards-title">{heading}</span>
        <span className="qv-reply-cards-counts">
          {overdue > 0 ? <span className="n-chip n-chip-bad">{`${formatNumber(overdue)} vencidos`}</span> : null}
          <span className="n-chip">{`${formatNumber(items.length)} tarefas`}</span>
        </span>
      </header>
      {/* Focusable so that a list taller than its area scrolls from the keyboard too. */}
      <ul className="qv-reply-cards-items" tabIndex={0} aria-label={heading}>
        {items.map((item, index) => (
          <CardItemRow key={index} item={item} />
        ))}
      </ul>
      <button type="button" className="n-btn n-btn-ghost qv-reply-cards-open" onClick={() => go('board')}>
        Abrir Tarefas
      </button>
    </section>
  );
}
