import { useState } from 'react';
import type { Flashcard } from './a2ui-data';
import './flashcard.css';

/** A card that turns from its question to its answer and back on each click. */
export function FlashcardView({ card }: { card: Flashcard }) {
  const [turned, setTurned] = useState(false);
  return (
    <button
      type="button"
      className={turned ? 'qv-reply-flashcard qv-reply-flashcard-turned' : 'qv-reply-flashcard'}
      aria-pressed={turned}
      onClick={() => setTurned((value) => !value)}
    >
      <span className="n-kicker-muted qv-reply-flashcard-side">{turned ? 'resposta' : 'pergunta'}</span>
      <span>{turned ? card.back : card.front}</span>
    </button>
  );
}
