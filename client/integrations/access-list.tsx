import { Copy } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { API_BASE_URL } from '../core/api';
import { useLatestWins } from '../core/services';
import { Button, Field, SegmentedControl } from '../core/ui';
import { AccessCard } from './access-card';
import { configurationText, daysOf, VALIDITY_CHOICES, type ValidityChoice } from './access-figures';
import { copyText, type ClipboardWriter } from './clipboard';
import type { CreatedAccess, IntegrationsApi, McpAccess } from './integrations-api';
import { KeyPanel } from './key-panel';
import { Permissions } from './permissions';

/** Where agents connect when the service names no endpoint of its own. */
export const DEFAULT_MCP_URL = `${API_BASE_URL.replace(/\/api\/v1$/, '')}/mcp`;

const NAME_MAX = 100;
const FIRST_SCOPES = ['cards:read', 'study:read'];

export interface AccessListProps {
  api: IntegrationsApi;
  clipboard?: ClipboardWriter | null;
}

export function AccessList({ api, clipboard }: AccessListProps) {
  const [accesses, setAccesses] = useState<McpAccess[]>([]);
  const [url, setUrl] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  const [busy, setBusy] = useState(false);
  const [alert, setAlert] = useState('');
  const [notice, setNotice] = useState('');
  // The new key: only here, in memory, until the panel closes or the page goes.
  const [created, setCreated] = useState<CreatedAccess | null>(null);
  const [name, setName] = useState('');
  const [scopes, setScopes] = useState<string[]>(FIRST_SCOPES);
  const [validity, setValidity] = useState<ValidityChoice>('90');
  const loads = useLatestWins();
  const shown = useRef(true);

  const reload = useCallback(async () => {
    const load = loads.start();
    setLoading(true);
    try {
      const [list, config] = await Promise.all([api.listAccess(), api.getConfig()]);
      if (!shown.current || !loads.isLatest(load)) return;
      setAccesses(list);
      setUrl(config.url);
    } catch (error) {
      if (shown.current && loads.isLatest(load)) setAlert((error as Error).message);
    } finally {
      if (shown.current && loads.isLatest(load)) setLoading(false);
    }
  }, [api, loads]);

  useEffect(() => {
    shown.current = true;
    void reload();
    return () => {
      shown.current = false;
    };
  }, [reload]);

  /** Every change: busy, clear the lines, the call, then both lists again. */
  const change = async (call: () => Promise<void>) => {
    setBusy(true);
    setAlert('');
    setNotice('');
    try {
      await call();
      await reload();
    } catch (error) {
      if (shown.current) setAlert((error as Error).message);
    } finally {
      if (shown.current) setBusy(false);
    }
  };

  const create = () =>
    change(async () => {
      const answer = await api.createAccess({ name: name.trim(), scopes, expires_in_days: daysOf(validity) });
      if (!shown.current) return;
      setCreated(answer);
      setName('');
    });

  const copy = async (text: string) => {
    const message = await copyText(text, clipboard);
    if (shown.current) setNotice(message);
  };

  const endpoint = url ?? DEFAULT_MCP_URL;
  const config = configurationText(endpoint, created?.token ?? null);
  const canCreate = !busy && !loading && name.trim() !== '' && scopes.length > 0;

  return (
    <div className="qv-int-page">
      <section className="qv-int-intro">
        <h2>Agentes externos via MCP</h2>
        <p>
          Conecte um agente para ensinar, organizar trilhas e cuidar das suas tarefas. Crie um acesso por agente e
          escolha o que ele pode fazer. As permissões valem somente para os seus dados.
        </p>
        <p className="qv-int-muted">
          Remover uma trilha ou tarefa arquiva seu conteúdo. Remover um flashcard o suspende. As lições já iniciadas
          preservam seu conteúdo e resultado.
        </p>
      </section>

      {alert ? (
        <p className="qv-int-alert" role="alert">
          {alert}
        </p>
      ) : null}
      <p className="qv-int-notice" role="status">
        {notice}
      </p>

      <section className="qv-int-panel" aria-labelledby="qv-int-new">
        <h3 id="qv-int-new">Novo acesso</h3>
        <form
          className="qv-int-form"
          onSubmit={(event) => {
            event.preventDefault();
            if (canCreate) void create();
          }}
        >
          <Field label="Nome do agente" count={{ used: name.length, max: NAME_MAX }}>
            {(control) => (
              <input
                {...control}
                className="n-input"
                placeholder="Meu agente professor"
                required
                maxLength={NAME_MAX}
                value={name}
                disabled={busy}
                onChange={(event) => setName(event.target.value)}
              />
            )}
          </Field>
          <Permissions name="Novo acesso" scopes={scopes} onChange={setScopes} disabled={busy} />
          <div className="qv-int-choice">
            <span className="qv-int-choice-label" aria-hidden="true">
              Validade
            </span>
            <SegmentedControl<ValidityChoice>
              label="Validade"
              segments={VALIDITY_CHOICES}
              value={validity}
              onChange={setValidity}
              disabled={busy}
            />
          </div>
          <Button type="submit" variant="primary" disabled={!canCreate} busy={busy}>
            {busy ? 'Salvando…' : 'Criar chave'}
          </Button>
        </form>
        {created ? (
          <KeyPanel
            name={created.name}
            secret={created.token}
            onCopy={() => void copy(created.token)}
            onClose={() => setCreated(null)}
          />
        ) : null}
      </section>

      <section className="qv-int-panel" aria-labelledby="qv-int-connect">
        <h3 id="qv-int-connect">Conectar no seu agente</h3>
        <p>
          Para conectar com OAuth, informe esta URL no seu agente. Ele abrirá o Quorvel para você entrar e autorizar as
          permissões. Você pode revogar o acesso aqui a qualquer momento.
        </p>
        <code className="qv-int-endpoint">{endpoint}</code>
        <p>Se o cliente usa uma chave manual, copie a configuração abaixo.</p>
        <pre className="qv-int-config" aria-label="Configuração do cliente MCP" tabIndex={0}>
          {config}
        </pre>
        <Button small onClick={() => void copy(config)}>
          <Copy size={14} aria-hidden="true" />
          {' Copiar configuração'}
        </Button>
      </section>

      <section className="qv-int-panel" aria-labelledby="qv-int-list">
        <h3 id="qv-int-list">Seus acessos</h3>
        {loading && accesses.length === 0 ? (
          <p className="qv-int-muted">Carregando acessos…</p>
        ) : accesses.length === 0 ? (
          <p className="qv-int-muted">Nenhum agente conectado.</p>
        ) : (
          <div className="qv-int-cards">
            {accesses.map((access) => (
              <AccessCard
                key={access.id}
                access={access}
                busy={busy}
                onSave={(id, fields) => void change(() => api.updateAccess(id, fields))}
                onRevoke={(id) => void change(() => api.revokeAccess(id))}
              />
            ))}
          </div>
        )}
      </section>
    </div>
  );
}
