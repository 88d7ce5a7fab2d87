import { TriangleAlert, X } from 'lucide-react';
import { useEffect, useId, useRef } from 'react';
import type { DialogService, ShownDialog } from './use-dialog-service';
import './dialog-box.css';

/** Draws the dialog a slot holds, or nothing. */
export function DialogBox({ service }: { service: Pick<DialogService, 'dialog' | 'settle'> }) {
  const { dialog, settle } = service;
  if (!dialog) return null;
  return <OpenDialog key={dialog.id} dialog={dialog} settle={settle} />;
}

function OpenDialog({ dialog, settle }: { dialog: ShownDialog; settle: (confirmed: boolean) => void }) {
  const alert = dialog.type === 'alert';
  const titleId = useId();
  const messageId = useId();
  const cancelRef = useRef<HTMLButtonElement>(null);
  const confirmRef = useRef<HTMLButtonElement>(null);
  // Closing without choosing: an alert counts as read, a confirm as refused.
  const dismiss = () => settle(alert);

  useEffect(() => {
    (alert ? confirmRef : cancelRef).current?.focus();
  }, [alert]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        settle(false);
      } else if (event.key === 'Enter' && alert) {
        event.preventDefault();
        settle(true);
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [alert, settle]);

  const danger = alert || dialog.destructive;
  return (
    <div
      className="qv-dialog-backdrop"
      onClick={(event) => {
        if (event.target === event.currentTarget) dismiss();
      }}
    >
      <div
        className="qv-dialog"
        role="alertdialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={messageId}
      >
        <button type="button" className="qv-dialog-close" aria-label="Fechar" title="Fechar" onClick={dismiss}>
          <X aria-hidden="true" size={16} />
        </button>
        <div className="qv-dialog-head">
          <TriangleAlert
            aria-hidden="true"
            size={20}
            className={danger ? 'qv-dialog-icon-bad' : 'qv-dialog-icon-warn'}
          />
          <h2 id={titleId}>{dialog.title}</h2>
        </div>
        <p id={messageId} className="qv-dialog-message">
          {dialog.message}
        </p>
        <div className="qv-dialog-actions">
          {alert ? null : (
            <button ref={cancelRef} type="button" className="n-btn n-btn-ghost" onClick={() => settle(false)}>
              {dialog.cancelLabel}
            </button>
          )}
          <button
            ref={confirmRef}
            type="button"
            className={`n-btn ${dialog.destructive ? 'n-btn-danger' : 'n-btn-primary'}`}
            onClick={() => settle(true)}
          >
            {dialog.confirmLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
