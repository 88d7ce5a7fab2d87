import type { Flashcard } from './a2ui-data';
import { FlashcardView } from './flashcard';
import { formatNumber } from './pt-br';
import './flashcards-widget.css';

/** A set of flashcards from the assistant, each turned on its own. */
export function FlashcardsWidget({ cards }: { cards: Flashcard[] }) {
  return (
    <section className="n-card-flat qv-reply-widget" aria-label="Flashcards">
      <header className="qv-reply-widget-head">
        <span className="qv-reply-widget-title">{`🃏 Flashcards (${formatNumber(cards.length)}): clique para virar`}</span>
      </header>
      <div className="qv-reply-flashcards">
        {cards.map((card, index) => (
          <FlashcardView key={index} card={card} />
        ))}
      </div>
    </section>
  );
}
