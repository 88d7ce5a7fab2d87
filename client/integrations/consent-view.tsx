import { useEffect, useState } from 'react';
import { openInSystemBrowser } from '../core/host';
import { useSession } from '../core/session';
import { Button, SegmentedControl } from '../core/ui';
import {
  checkReturn,
  INVALID_REQUEST,
  isUsableRequestId,
  LIST_HASH,
  returnOrigin,
  UNSAFE_RETURN,
} from './consent-route';
import type { IntegrationsApi, OAuthRequest } from './integrations-api';
import { Permissions } from './permissions';

const CONSENT_VALIDITY = [
  { value: 30, label: '30 dias' },
  { value: 90, label: '90 dias' },
  { value: 365, label: '1 ano' },
] as const;

export const RETURN_FAILED = 'Não foi possível abrir o endereço de retorno no navegador.';
export const RETURN_OPENED = 'Decisão enviada. O agente continua no seu navegador.';

export interface ConsentViewProps {
  api: IntegrationsApi;
  requestId: string;
  /** Opens the return address outside the app; the host's opener unless a test gives one. */
  openReturn?: (url: string) => Promise<void>;
}

export function ConsentView({ api, requestId, openReturn = openInSystemBrowser }: ConsentViewProps) {
  const { user } = useSession();
  const usable = isUsableRequestId(requestId);
  const [pending, setPending] = useState<OAuthRequest | null>(null);
  const [loading, setLoading] = useState(usable);
  const [alert, setAlert] = useState(usable ? '' : INVALID_REQUEST);
  const [notice, setNotice] = useState('');
  const [scopes, setScopes] = useState<string[]>([]);
  const [days, setDays] = useState<number>(90);
  const [busy, setBusy] = useState(false);
  const [decided, setDecided] = useState(false);

  useEffect(() => {
    if (!isUsableRequestId(requestId)) return undefined;
    let current = true;
    setLoading(true);
    setPending(null);
    setAlert('');
    setNotice('');
    setDecided(false);
    api.getOAuthRequest(requestId).then(
      (answer) => {
        if (!current) return;
        setPending(answer);
        setScopes(answer.scopes.filter((scope) => scope.endsWith(':read')));
        setLoading(false);
      },
      (error: unknown) => {
        if (!current) return;
        setAlert((error as Error).message);
        setLoading(false);
      },
    );
    return () => {
      current = false;
    };
  }, [api, requestId]);

  const origin = pending ? returnOrigin(pending.redirect_uri) : null;

  const decide = async (approve: boolean) => {
    if (busy || decided) return;
    setBusy(true);
    setAlert('');
    setNotice('');
    try {
      const address = await api.decideOAuthRequest(requestId, { approve, scopes, expires_in_days: days });
      // A decision is used once, whatever happens with the return.
      setDecided(true);
      const target = checkReturn(address, origin);
      if (!target.ok) {
        setAlert(target.message);
        return;
      }
      try {
        await openReturn(target.url);
        setNotice(RETURN_OPENED);
      } catch {
        setAlert(RETURN_FAILED);
      }
    } catch (error) {
      setAlert((error as Error).message);
    } finally {
      setBusy(false);
    }
  };

  const account = user?.email || user?.name || 'sua conta Quorvel';

  return (
    <section className="qv-int-page qv-int-consent" aria-labelledby="qv-int-consent-title">
      <h2 id="qv-int-consent-title">Autorizar agente externo</h2>
      <p className="qv-int-muted">{`Conta: ${account}`}</p>
      {alert ? (
        <p className="qv-int-alert" role="alert">
          {alert}
        </p>
      ) : null}
      <p className="qv-int-notice" role="status">
        {notice}
      </p>
      {loading ? <p className="qv-int-muted">Carregando pedido…</p> : null}
      {pending ? (
        <div className="qv-int-panel">
          <p className="qv-int-consent-client">{`${pending.client_name} quer acessar seus dados no Quorvel.`}</p>
          <p>
            {'O agente informa esse nome. Após sua decisão, você voltará para: '}
            <strong className="qv-int-origin">{origin ?? pending.redirect_uri}</strong>
          </p>
          {origin === null ? <p className="qv-int-alert">{UNSAFE_RETURN}</p> : null}
          <Permissions
            name={pending.client_name}
            scopes={scopes}
            allowed={pending.scopes}
            onChange={setScopes}
            disabled={busy || decided}
          />
          <p className="qv-int-muted">
            Autorize apenas as ações desejadas. Remover trilhas e tarefas arquiva; remover flashcards suspende. Você
            poderá editar as permissões ou revogar o acesso em Integrações.
          </p>
          <div className="qv-int-choice">
            <span className="qv-int-choice-label" aria-hidden="true">
              Validade do acesso
            </span>
            <SegmentedControl<number>
              label="Validade do acesso"
              segments={CONSENT_VALIDITY}
              value={days}
              onChange={setDays}
              disabled={busy || decided}
            />
          </div>
          <div className="qv-int-card-actions">
            <Button
              variant="primary"
              disabled={busy || decided || scopes.length === 0 || origin === null}
              busy={busy}
              onClick={() => void decide(true)}
            >
              Autorizar acesso
            </Button>
            <Button disabled={busy || decided || origin === null} onClick={() => void decide(false)}>
              Recusar
            </Button>
          </div>
        </div>
      ) : null}
      <a className="qv-int-back" href={LIST_HASH}>
        Voltar para Integrações
      </a>
    </section>
  );
}
