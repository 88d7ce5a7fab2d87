import { useEffect, useState } from 'react';
import { useLatestWins } from '../core/services';
import type { TraceDetail, TraceSummary } from './api';
import { messageOf, type TabProps } from './console-context';
import { dateTimeText, moneyText, secondsText, tracesSummary } from './console-figures';
import { Paging } from './paging';
import { SearchForm } from './search-form';
import { TraceDetailView } from './trace-detail';

export const PERIODS = [
  { days: 1, label: 'Últimas 24 horas' },
  { days: 7, label: 'Últimos 7 dias' },
  { days: 30, label: 'Últimos 30 dias' },
  { days: 90, label: 'Últimos 90 dias' },
] as const;

export const STEP_FILTERS = [
  'study-router',
  'study-simple',
  'study-deep',
  'study-material',
  'study-generator',
  'study-verifier',
  'study-narration',
  'transcription',
  'speech',
  'profile-summary',
] as const;

export function TracesTab({ api, capabilities, refresh, report }: TabProps) {
  const [page, setPage] = useState(1);
  const [days, setDays] = useState(7);
  const [step, setStep] = useState('');
  const [userId, setUserId] = useState('');
  const [rows, setRows] = useState<TraceSummary[]>([]);
  const [loading, setLoading] = useState(true);
  const [selected, setSelected] = useState<{ id: string; content: boolean } | null>(null);
  // Shown only while open: content is never kept anywhere else.
  const [trace, setTrace] = useState<TraceDetail | null>(null);
  const [traceLoading, setTraceLoading] = useState(false);
  const loads = useLatestWins();
  const traceLoads = useLatestWins();

  useEffect(() => {
    const load = loads.start();
    setLoading(true);
    report('');
    api
      .traces({ page, days, name: step, userId })
      .then(
        (answer) => {
          if (loads.isLatest(load)) setRows(answer);
        },
        (error: unknown) => {
          if (loads.isLatest(load)) report(messageOf(error));
        },
      )
      .finally(() => {
        if (loads.isLatest(load)) setLoading(false);
      });
  }, [api, loads, page, days, step, userId, refresh, report]);

  useEffect(() => {
    if (selected === null) return;
    const load = traceLoads.start();
    setTraceLoading(true);
    api
      .trace(selected.id, selected.content)
      .then(
        (answer) => {
          if (traceLoads.isLatest(load)) setTrace(answer);
        },
        (error: unknown) => {
          if (traceLoads.isLatest(load)) report(messageOf(error));
        },
      )
      .finally(() => {
        if (traceLoads.isLatest(load)) setTraceLoading(false);
      });
  }, [api, traceLoads, selected, refresh, report]);

  if (selected !== null) {
    return (
      <TraceDetailView
        trace={trace}
        canSeeContent={capabilities.includes('traces:content')}
        busy={traceLoading}
        onContent={() => setSelected({ id: selected.id, content: true })}
        onBack={() => {
          traceLoads.start();
          setSelected(null);
          setTrace(null);
        }}
      />
    );
  }

  return (
    <div className="qv-admin-list">
      <div className="qv-admin-filters">
        <label className="qv-admin-filter">
          <span>Período</span>
          <select
            className="n-input"
            value={days}
            onChange={(event) => {
              setDays(Number(event.target.value));
              setPage(1);
            }}
          >
            {PERIODS.map((period) => (
              <option key={period.days} value={period.days}>
                {period.label}
              </option>
            ))}
          </select>
        </label>
        <label className="qv-admin-filter">
          <span>Etapa</span>
          <select
            className="n-input"
            value={step}
            onChange={(event) => {
              setStep(event.target.value);
              setPage(1);
            }}
          >
            <option value="">Todas</option>
            {STEP_FILTERS.map((name) => (
              <option key={name} value={name}>
                {name}
              </option>
            ))}
          </select>
        </label>
      </div>
      <SearchForm
        label="ID do usuário"
        onSearch={(text) => {
          setUserId(text);
          setPage(1);
        }}
      />
      <p className="qv-admin-kicker">{tracesSummary(rows.map((row) => row.totalCost))}</p>
      {loading ? <p className="qv-admin-muted">Carregando…</p> : null}
      <ul className="qv-admin-cards">
        {rows.map((row) => (
          <li key={row.id}>
            <button
              type="button"
              className="qv-admin-card qv-admin-trace"
              onClick={() => {
                setTrace(null);
                setSelected({ id: row.id, content: false });
              }}
            >
              <strong>{row.name ?? 'Operação'}</strong>
              <span>{dateTimeText(row.timestamp)}</span>
              <span>{secondsText(row.latency, 'Tempo não informado')}</span>
              <span>{moneyText(row.totalCost)}</span>
            </button>
          </li>
        ))}
      </ul>
      <Paging page={page} loading={loading} hasNext={rows.length > 0} onPage={setPage} />
    </div>
  );
}
