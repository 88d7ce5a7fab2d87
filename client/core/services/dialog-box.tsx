import { TriangleAlert } from 'lucide-react';
import { useId, useRef } from 'react';
import { Button, Modal, type CloseReason } from '../ui';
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
  // Escape refuses; closing otherwise without choosing counts an alert as read and a confirm as refused.
  const close = (reason: CloseReason) => settle(reason === 'escape' ? false : alert);

  const danger = alert || dialog.destructive;
  return (
    <Modal
      role="alertdialog"
      labelledBy={titleId}
      describedBy={messageId}
      onClose={close}
      initialFocus={alert ? confirmRef : cancelRef}
      className="qv-dialog"
      onKeyDown={(event) => {
        if (event.key === 'Enter' && alert) {
          event.preventDefault();
          settle(true);
        }
      }}
    >
      <div className="qv-dialog-head">
        <TriangleAlert aria-hidden="true" size={20} className={danger ? 'qv-dialog-icon-bad' : 'qv-dialog-icon-warn'} />
        <h2 id={titleId}>{dialog.title}</h2>
      </div>
      <p id={messageId} className="qv-modal-message">
        {dialog.message}
      </p>
      <div className="qv-modal-actions qv-dialog-actions">
        {alert ? null : (
          <Button ref={cancelRef} variant="ghost" small onClick={() => settle(false)}>
            {dialog.cancelLabel}
          </Button>
        )}
        <Button ref={confirmRef} variant={dialog.destructive ? 'danger' : 'primary'} small onClick={() => settle(true)}>
          {dialog.confirmLabel}
        </Button>
      </div>
    </Modal>
  );
}
