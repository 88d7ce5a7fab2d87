import { useId } from 'react';
import { cardDisplayName, type FocusSession } from '../../core/host';
import { Button, Modal } from '../../core/ui';

interface Props {
  hunt: FocusSession;
  elapsedMinutes: number;
  /** The running display: the time left, or "+" and the overtime. */
  display: string;
  expired: boolean;
  busy: boolean;
  onSeal: () => void;
  onStudy: () => void;
  onAbort: () => void;
  onClose: () => void;
}

/** The running session: its clock and what to do with it. */
export function FocusPanel({ hunt, elapsedMinutes, display, expired, busy, onSeal, onStudy, onAbort, onClose }: Props) {
  const titleId = useId();
  return (
    <Modal labelledBy={titleId} onClose={onClose} busy={busy} size="large" className="qv-hunt-modal qv-focus-panel">
      <p className={expired ? 'n-kicker qv-hunt-expired' : 'n-kicker'}>
        {expired ? '[ FOCO EXPIRADA ]' : '[ FOCO EM CURSO ]'}
      </p>
      <h2 className="qv-hunt-title" id={titleId}>
        {cardDisplayName(hunt.cardName)}
      </h2>
      <p className="qv-focus-panel-plan">{`Plano: ${hunt.plannedMinutes}min · Decorrido: ${elapsedMinutes}min`}</p>
      <p className={expired ? 'qv-focus-panel-clock is-expired' : 'qv-focus-panel-clock'} role="timer">
        {display}
      </p>
      <div className="qv-focus-panel-actions">
        <Button variant="primary" disabled={busy} onClick={onSeal}>
          Registrar tempo
        </Button>
        <Button variant="outline" disabled={busy} onClick={onStudy}>
          Estudar com o Assistente
        </Button>
        <Button variant="danger" disabled={busy} onClick={onAbort}>
          Cancelar (descarta o tempo)
        </Button>
      </div>
    </Modal>
  );
}
