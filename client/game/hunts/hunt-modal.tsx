import { X } from 'lucide-react';
import { useEffect, type ReactNode } from 'react';

interface Props {
  titleId: string;
  onClose: () => void;
  /** While a request runs, neither Escape nor a click outside closes. */
  locked: boolean;
  className: string;
  children: ReactNode;
}

/** The frame of the start dialog and the Focus panel: closed by "Fechar", Escape or a click outside. */
export function HuntModal({ titleId, onClose, locked, className, children }: Props) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      // A confirmation over the modal takes its own Escape.
      if (event.key !== 'Escape' || locked || document.querySelector('[role="alertdialog"]')) return;
      onClose();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [locked, onClose]);

  return (
    <div
      className="qv-dialog-backdrop qv-hunt-backdrop"
      onClick={(event) => {
        if (event.target === event.currentTarget && !locked) onClose();
      }}
    >
      <div className={`qv-dialog qv-hunt-modal ${className}`} role="dialog" aria-modal="true" aria-labelledby={titleId}>
        <button
          type="button"
          className="qv-dialog-close"
          aria-label="Fechar"
          title="Fechar"
          onClick={onClose}
          disabled={locked}
        >
          <X aria-hidden="true" size={16} />
        </button>
        {children}
      </div>
    </div>
  );
}
