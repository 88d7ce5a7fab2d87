// "Revisar registro": the user's own wording of an interpretation, a
// correction of a memory, or a new preference, through the voice field.
import { useId, useState } from 'react';
import { Button, Modal } from '../../core/ui';
import { VoiceField } from '../../core/voice';

export const MIN_REVIEW_LENGTH = 3;

export interface ReviewDialogProps {
  initialText: string;
  busy: boolean;
  error: string | null;
  onConfirm(text: string): void;
  onClose(): void;
}

export function ReviewDialog({ initialText, busy, error, onConfirm, onClose }: ReviewDialogProps) {
  const [text, setText] = useState(initialText);
  const fieldId = useId();
  const headingId = useId();
  const ready = text.trim().length >= MIN_REVIEW_LENGTH && !busy;
  return (
    <Modal labelledBy={headingId} onClose={onClose} busy={busy} size="large" sheet className="qv-mem-review">
      <p className="n-kicker">Revisar registro</p>
      <h2 id={headingId} className="qv-mem-subtitle">
        Como você descreveria isso?
      </h2>
      <label htmlFor={fieldId} className="qv-mem-review__label">
        Sua preferência ou correção
      </label>
      <VoiceField
        id={fieldId}
        rows={5}
        value={text}
        disabled={busy}
        onChange={(event) => setText(event.target.value)}
      />
      <p className="qv-mem-muted">Revise o texto. Ao confirmar, ele será registrado como informação sua.</p>
      {error ? (
        <p className="qv-mem-alert" role="alert">
          {error}
        </p>
      ) : null}
      <div className="qv-mem-review__actions">
        <Button variant="ghost" onClick={onClose} disabled={busy}>
          Fechar revisão
        </Button>
        <Button variant="primary" busy={busy} disabled={!ready} onClick={() => onConfirm(text)}>
          Confirmar registro
        </Button>
      </div>
    </Modal>
  );
}
