import { Copy, X } from 'lucide-react';
import { Button, IconButton } from '../core/ui';

export interface KeyPanelProps {
  name: string;
  secret: string;
  onCopy(): void;
  onClose(): void;
}

/** The new key, shown once. It lives only in the page's memory while this panel is open. */
export function KeyPanel({ name, secret, onCopy, onClose }: KeyPanelProps) {
  return (
    <section className="qv-int-key" aria-label={`Chave de ${name}`}>
      <div className="qv-int-key-head">
        <h3>{`Chave de ${name}`}</h3>
        <IconButton label="Fechar chave" onClick={onClose}>
          <X size={16} aria-hidden="true" />
        </IconButton>
      </div>
      <p className="qv-int-key-warning">Guarde esta chave: ela é exibida uma única vez.</p>
      <input
        className="n-input qv-int-key-value"
        aria-label="Chave MCP"
        value={secret}
        readOnly
        autoComplete="off"
        spellCheck={false}
        onFocus={(event) => event.target.select()}
      />
      <Button variant="primary" small onClick={onCopy}>
        <Copy size={14} aria-hidden="true" />
        {' Copiar chave'}
      </Button>
    </section>
  );
}
