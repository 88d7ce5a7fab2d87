import { ArrowLeft } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { saveFile } from '../core/host';
import { useLatestWins } from '../core/services';
import { Button, Pill } from '../core/ui';
import { ActionDialog, type CustomerAction } from './action-dialog';
import { PAGE_SIZE, type CustomerDetail, type CustomerPage } from './api';
import { messageOf, type TabProps } from './console-context';
import {
  dateText,
  dateTimeText,
  DELETE_FAILED,
  kindCaption,
  statusCaption,
  SUPPORT_IN_BROWSER,
} from './console-figures';
import { followJob, JobStopped } from './follow-job';
import { Paging } from './paging';
import { SearchForm } from './search-form';

export const SAVE_FAILED = 'Não foi possível salvar o arquivo em Downloads.';
/** "quorvel-<id>.zip"; an id's characters that a file name should not hold become "_". */
export const archiveName = (id: string) => `quorvel-${id.replace(/[^\w.-]/g, '_')}.zip`;
export const archiveSaved = (id: string) =>
  `Arquivo ${archiveName(id)} salvo na pasta Downloads, legível somente pelo seu usuário.`;

const EMPTY: CustomerPage = { total: null, results: [] };

export function CustomersTab({ api, capabilities, refresh, report, tell }: TabProps) {
  const canWrite = capabilities.includes('customers:write');
  const canSupport = capabilities.includes('support:read');
  const [query, setQuery] = useState('');
  const [page, setPage] = useState(1);
  const [list, setList] = useState<CustomerPage>(EMPTY);
  const [loading, setLoading] = useState(true);
  const [listVersion, setListVersion] = useState(0);
  const [selected, setSelected] = useState<string | null>(null);
  const [detail, setDetail] = useState<CustomerDetail | null>(null);
  const [detailVersion, setDetailVersion] = useState(0);
  const [action, setAction] = useState<CustomerAction | null>(null);
  const [busy, setBusy] = useState(false);
  const busyRef = useRef(false);
  const loads = useLatestWins();
  const detailLoads = useLatestWins();
  // Ends a deletion's polling when the tab goes.
  const leaving = useRef(new AbortController());

  useEffect(() => {
    const controller = new AbortController();
    leaving.current = controller;
    return () => controller.abort();
  }, []);

  useEffect(() => {
    const load = loads.start();
    setLoading(true);
    report('');
    api
      .customers(query, page)
      .then(
        (answer) => {
          if (loads.isLatest(load)) setList(answer);
        },
        (error: unknown) => {
          if (loads.isLatest(load)) report(messageOf(error));
        },
      )
      .finally(() => {
        if (loads.isLatest(load)) setLoading(false);
      });
  }, [api, loads, query, page, refresh, listVersion, report]);

  useEffect(() => {
    if (selected === null) return;
    const load = detailLoads.start();
    api.customer(selected).then(
      (answer) => {
        if (detailLoads.isLatest(load)) setDetail(answer);
      },
      (error: unknown) => {
        if (detailLoads.isLatest(load)) report(messageOf(error));
      },
    );
  }, [api, detailLoads, selected, detailVersion, refresh, report]);

  const closeDetail = useCallback(() => {
    detailLoads.start();
    setSelected(null);
    setDetail(null);
  }, [detailLoads]);

  const confirm = async (reason: string, confirmationEmail: string) => {
    if (busyRef.current || !detail || !action) return;
    busyRef.current = true;
    setBusy(true);
    report('');
    const id = detail.user.id;
    const signal = leaving.current.signal;
    try {
      if (action === 'delete') {
        const started = await api.deleteCustomer(id, reason, confirmationEmail);
        const ended = await followJob(api, started, signal);
        if (ended.status !== 'READY') throw new Error(ended.error ?? DELETE_FAILED);
        if (signal.aborted) return;
        setAction(null);
        closeDetail();
        setListVersion((version) => version + 1);
        return;
      }
      if (action === 'status') {
        await api.setStatus(id, detail.user.status === 'active' ? 'suspended' : 'active', reason);
      } else if (action === 'revoke') {
        await api.revokeSessions(id, reason);
      } else {
        const archive = await api.exportArchive(id, reason);
        try {
          await saveFile(archive, { name: archiveName(id), private: true });
        } catch {
          throw new Error(SAVE_FAILED);
        }
        tell(archiveSaved(id));
      }
      if (signal.aborted) return;
      setAction(null);
      setDetailVersion((version) => version + 1);
      setListVersion((version) => version + 1);
    } catch (error) {
      if (!(error instanceof JobStopped) && !signal.aborted) report(messageOf(error));
    } finally {
      busyRef.current = false;
      if (!signal.aborted) setBusy(false);
    }
  };

  if (selected !== null) {
    const user = detail?.user;
    const active = user?.status === 'active';
    return (
      <div className="qv-admin-detail">
        <Button small variant="ghost" onClick={closeDetail}>
          <ArrowLeft size={14} aria-hidden="true" /> Voltar
        </Button>
        {!detail || !user ? (
          <p className="qv-admin-muted">Carregando…</p>
        ) : (
          <>
            <h3>{user.name || user.email}</h3>
            <dl className="qv-admin-facts">
              <dt>E-mail</dt>
              <dd>{user.email}</dd>
              <dt>ID</dt>
              <dd>{user.id}</dd>
              <dt>Conta</dt>
              <dd>{active ? 'Ativa' : 'Suspensa'}</dd>
              <dt>Trilhas</dt>
              <dd>{detail.tracks.length}</dd>
            </dl>
            <div className="qv-admin-actions">
              {canWrite ? (
                <>
                  <Button small onClick={() => setAction('status')}>
                    {active ? 'Suspender' : 'Reativar'}
                  </Button>
                  <Button small onClick={() => setAction('revoke')}>
                    Revogar sessões
                  </Button>
                  <Button small onClick={() => setAction('export')}>
                    Exportar dados
                  </Button>
                  <Button small variant="danger" onClick={() => setAction('delete')}>
                    Remover conta
                  </Button>
                </>
              ) : null}
              {canSupport ? (
                <span title={SUPPORT_IN_BROWSER}>
                  <Button small disabled aria-describedby="qv-admin-support-note">
                    Acessar como cliente
                  </Button>
                  <span id="qv-admin-support-note" className="visually-hidden">
                    {SUPPORT_IN_BROWSER}
                  </span>
                </span>
              ) : null}
            </div>
            <ul className="qv-admin-lines" aria-label="Trilhas">
              {detail.tracks.map((track) => (
                <li key={track.id}>{`${track.title} · nível ${track.level ?? '?'} · ${track.status}`}</li>
              ))}
            </ul>
            <details className="qv-admin-operations">
              <summary>Operações recentes</summary>
              <ul className="qv-admin-lines">
                {detail.operations.map((operation) => (
                  <li key={operation.id}>
                    {`${kindCaption(operation.kind)} · ${statusCaption(operation.status)} · ${dateTimeText(operation.created_at)} · ${operation.id}`}
                    {operation.error ? <span className="qv-admin-error">{` · ${operation.error}`}</span> : null}
                  </li>
                ))}
              </ul>
            </details>
          </>
        )}
        {action && detail ? (
          <ActionDialog
            action={action}
            customer={detail.user}
            busy={busy}
            onConfirm={(reason, email) => void confirm(reason, email)}
            onClose={() => setAction(null)}
          />
        ) : null}
      </div>
    );
  }

  const lastPage = list.results.length === 0 || (list.total !== null && page * PAGE_SIZE >= list.total);
  return (
    <div className="qv-admin-list">
      <SearchForm
        label="Nome ou e-mail"
        onSearch={(text) => {
          setQuery(text);
          setPage(1);
        }}
      />
      <p className="qv-admin-kicker">{`${list.total ?? '…'} clientes`}</p>
      {loading ? <p className="qv-admin-muted">Carregando…</p> : null}
      <ul className="qv-admin-cards">
        {list.results.map((customer) => (
          <li key={customer.user_id}>
            <button
              type="button"
              className="qv-admin-card"
              aria-label={`${customer.name || customer.email}, ${customer.email}`}
              onClick={() => setSelected(customer.user_id)}
            >
              <strong>{customer.name || customer.email}</strong>
              <span>{customer.email}</span>
              <Pill tone={customer.status === 'active' ? 'ok' : 'warn'}>
                {customer.status === 'active' ? 'Ativo' : 'Suspenso'}
              </Pill>
              <span className="qv-admin-muted">{`Desde ${dateText(customer.created_at)}`}</span>
            </button>
          </li>
        ))}
      </ul>
      <Paging page={page} loading={loading} hasNext={!lastPage} onPage={setPage} />
    </div>
  );
}
