import { memo } from 'react';
import type { CardItem } from './card-item';
import { difficultyTone, isStrongDifficulty } from './tones';
import './card-item-row.css';

function dueText({ due, ago, overdue }: CardItem): string {
  return `${overdue ? 'venceu' : 'vence'} ${due ?? ''}${ago ? ` · ${ago}` : ''}`;
}

/** One task of a card list: difficulty, title, list and when it is due. */
export const CardItemRow = memo(function CardItemRow({ item }: { item: CardItem }) {
  const badge = `qv-reply-badge qv-reply-badge-${difficultyTone(item.difficulty)}`;
  return (
    <li className="qv-reply-card">
      <span className={isStrongDifficulty(item.difficulty) ? `${badge} qv-reply-badge-strong` : badge}>
        {item.difficulty}
      </span>
      <span className="qv-reply-card-title" title={item.title}>
        {item.title}
      </span>
      <span className="n-chip qv-reply-card-chip">{item.list}</span>
      {item.due ? (
        <span className={`n-chip qv-reply-card-chip qv-reply-card-due ${item.overdue ? 'n-chip-bad' : 'n-chip-warn'}`}>
          {dueText(item)}
        </span>
      ) : null}
    </li>
  );
});
