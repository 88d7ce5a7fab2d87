import { useId, useRef } from 'react';
import { Button, Modal } from '../../core/ui';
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

  return (
    <Modal labelledBy={titleId} onClose={onClose} busy={refining} initialFocus={field} className="qv-refine">
      <p className="n-kicker">[ REFINAR SUGESTÃO ]</p>
      <h2 id={titleId}>{suggestion.title}</h2>
      <p className="qv-modal-message">
        Descreva o que você gostaria de ajustar nesta sugestão. Quorvel vai regenerar as recomendações considerando seu
        feedback.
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
      <div className="qv-modal-actions">
        <Button variant="ghost" small onClick={onClose} disabled={refining}>
          Cancelar
        </Button>
        <Button variant="primary" small busy={refining} disabled={feedback.trim() === ''} onClick={onRefine}>
          Refinar
        </Button>
      </div>
    </Modal>
  );
}
