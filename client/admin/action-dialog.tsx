import { useRef, useState } from 'react';
import { Button, Field, Modal } from '../core/ui';
import { REASON_MAX, REASON_MIN, sameEmail } from './console-figures';

export type CustomerAction = 'status' | 'revoke' | 'export' | 'delete';

const HEADINGS: Record<CustomerAction, string> = {
  status: 'Alterar status',
  revoke: 'Revogar sessões',
  export: 'Exportar dados',
  delete: 'Remover conta',
};

export const DELETE_WARNING =
  'A conta será suspensa e seus dados, memórias e materiais privados serão removidos. Esta ação não pode ser desfeita.';

export interface ActionDialogProps {
  action: CustomerAction;
  customer: { name: string; email: string };
  busy: boolean;
  /** The reason (trimmed) and, for a deletion, the typed e-mail. */
  onConfirm(reason: string, confirmationEmail: string): void;
  onClose(): void;
}

/**
 * Asks for the reason of an administrative action. A deletion also asks for
 * the customer's e-mail, typed: "Confirmar" waits until it matches.
 */
export function ActionDialog({ action, customer, busy, onConfirm, onClose }: ActionDialogProps) {
  const [reason, setReason] = useState('');
  const [email, setEmail] = useState('');
  const first = useRef<HTMLTextAreaElement>(null);
  const trimmed = reason.trim();
  const deleting = action === 'delete';
  const ready =
    trimmed.length >= REASON_MIN && trimmed.length <= REASON_MAX && (!deleting || sameEmail(email, customer.email));

  return (
    <Modal
      title="Confirmar ação administrativa"
      onClose={() => {
        if (!busy) onClose();
      }}
      busy={busy}
      size="medium"
      initialFocus={first}
    >
      <form
        className="qv-admin-dialog"
        onSubmit={(event) => {
          event.preventDefault();
          if (!busy && ready) onConfirm(trimmed, email.trim());
        }}
      >
        <h3>{HEADINGS[action]}</h3>
        <p>{customer.name || customer.email}</p>
        {deleting ? <p className="qv-admin-warning">{DELETE_WARNING}</p> : null}
        <Field label="Motivo" count={{ used: reason.length, max: REASON_MAX }}>
          {(control) => (
            <textarea
              {...control}
              ref={first}
              className="n-input"
              rows={3}
              required
              minLength={REASON_MIN}
              maxLength={REASON_MAX}
              value={reason}
              disabled={busy}
              onChange={(event) => setReason(event.target.value)}
            />
          )}
        </Field>
        {deleting ? (
          <Field label="Digite o e-mail do cliente">
            {(control) => (
              <input
                {...control}
                className="n-input"
                type="email"
                required
                autoComplete="off"
                value={email}
                disabled={busy}
                onChange={(event) => setEmail(event.target.value)}
              />
            )}
          </Field>
        ) : null}
        <div className="qv-admin-actions">
          <Button type="submit" variant={deleting ? 'danger' : 'primary'} disabled={!ready} busy={busy}>
            Confirmar
          </Button>
        </div>
      </form>
    </Modal>
  );
}
