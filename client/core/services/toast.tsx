import { X } from 'lucide-react';
import './toast.css';

interface Props {
  text: string | null;
  onClose: () => void;
  kicker?: string;
}

/** A short notice at the bottom right; it leaves by itself (see `useToast`). */
export function Toast({ text, onClose, kicker = 'QUORVEL' }: Props) {
  // The live region stays in the page so that screen readers announce each new text.
  return (
    <div className="qv-toast-region" role="status" aria-live="polite">
      {text ? (
        <div className="qv-toast">
          <div className="qv-toast-text">
            <p className="n-kicker">{kicker}</p>
            <p>{text}</p>
          </div>
          <button type="button" className="qv-toast-close" aria-label="Fechar aviso" onClick={onClose}>
            <X size={16} aria-hidden="true" />
          </button>
        </div>
      ) : null}
    </div>
  );
}
