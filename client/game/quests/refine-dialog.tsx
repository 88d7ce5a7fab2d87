import { useEffect, useId, useRef } from 'react';
import type { RecurringSuggestion } from '../game-types';
import { VoiceField } from '../../core/voice';

interface Props {
  suggestion: RecurringSuggestion;
  feedback: string;
  onFeedback: (text: string) => void;
  refining: boolean;
  onRefine: () => void;
  onClose: () => void;
}

/** Asks what to change in a suggestion; the service then proposes the list again. */
export function RefineDialog({ suggestion, feedback, onFeedback, refining, onRefine, onClose }: Props) {
  const titleId = useId();
  const field = useRef<HTMLTextAreaElement>(null);

  useEffect(() => field.current?.focus(), []);
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && !refining) onClose();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [refining, onClose]);

  return (
    <div
      className="qv-dialog-backdrop"
      onClick={(event) => {
        if (event.target === event.currentTarget && !refining) onClose();
      }}
    >
      <div className="qv-dialog qv-refine" role="dialog" aria-modal="true" aria-labelledby={titleId}>
        <p className="n-kicker">[ REFINAR SUGESTÃO ]</p>
        <h2 id={titleId}>{suggestion.title}</h2>
        <p className="qv-dialog-message">
          Descreva o que você gostaria de ajustar nesta sugestão. Quorvel vai regenerar as recomendações considerando
          seu feedback.
        </p>
        <VoiceField
          as="textarea"
          ref={field}
          rows={4}
          aria-label="Feedback"
          placeholder="Ex: duração muito longa, dificuldade muito alta, prefiro exercícios práticos..."
          value={feedback}
          onChange={(event) => onFeedback(event.target.value)}
          disabled={refining}
        />
        <div className="qv-dialog-actions">
          <button type="button" className="n-btn n-btn-ghost" onClick={onClose} disabled={refining}>
            Cancelar
          </button>
          <button
            type="button"
            className="n-btn n-btn-primary"
            disabled={refining || feedback.trim() === ''}
            onClick={onRefine}
          >
            {refining ? <span className="n-spinner qv-spinner-small" aria-hidden="true" /> : null}
            Refinar
          </button>
        </div>
      </div>
    </div>
  );
}
