import { useState } from 'react';
import { Button, Pill } from '../core/ui';
import { accessLine, accessState } from './access-figures';
import type { McpAccess } from './integrations-api';
import { Permissions } from './permissions';
import { sameScopes } from './scopes';

const STATE_TONES = { Ativo: 'ok', Revogado: 'bad', Expirado: 'warn' } as const;

export interface AccessCardProps {
  access: McpAccess;
  busy: boolean;
  onSave(id: string, fields: { name: string; scopes: string[] }): void;
  onRevoke(id: string): void;
}

interface Edits {
  /** The stored record the edits were made on; a new one discards them. */
  base: string;
  name: string;
  scopes: string[];
}

const editsOf = (access: McpAccess): Edits => ({
  base: JSON.stringify(access),
  name: access.name,
  scopes: access.scopes,
});

export function AccessCard({ access, busy, onSave, onRevoke }: AccessCardProps) {
  const [stored, setEdits] = useState<Edits>(() => editsOf(access));
  const edits = stored.base === JSON.stringify(access) ? stored : editsOf(access);
  if (edits !== stored) setEdits(edits);

  const state = accessState(access);
  const editable = state === 'Ativo';
  const trimmed = edits.name.trim();
  const changed = edits.name !== access.name || !sameScopes(edits.scopes, access.scopes);
  const canSave = editable && !busy && changed && trimmed !== '' && edits.scopes.length > 0;

  return (
    <article className="qv-int-card" aria-label={access.name || access.token_prefix}>
      <div className="qv-int-card-head">
        <input
          className="n-input qv-int-card-name"
          aria-label={`Nome de ${access.name}`}
          value={edits.name}
          maxLength={100}
          readOnly={!editable}
          disabled={busy && editable}
          onChange={(event) => setEdits({ ...edits, name: event.target.value })}
        />
        <Pill tone={STATE_TONES[state]}>{state}</Pill>
      </div>
      <Permissions
        name={access.name}
        scopes={edits.scopes}
        disabled={!editable || busy}
        onChange={(scopes) => setEdits({ ...edits, scopes })}
      />
      <p className="qv-int-card-line">{accessLine(access)}</p>
      {editable ? (
        <div className="qv-int-card-actions">
          <Button
            variant="primary"
            small
            disabled={!canSave}
            onClick={() => onSave(access.id, { name: trimmed, scopes: edits.scopes })}
          >
            Salvar permissões
          </Button>
          <Button variant="danger" small disabled={busy} onClick={() => onRevoke(access.id)}>
            {' Revogar acesso'}
          </Button>
        </div>
      ) : null}
    </article>
  );
}
