// The "Auditoria" tab: the policy's decisions over a period, by day and by
// type, the recent events, and the policy simulator.
import { useCallback, useEffect, useRef, useState } from 'react';
import { errorMessage } from '../../core/base';
import { useLatestWins } from '../../core/services';
import { Button, Chip } from '../../core/ui';
import {
  AUDIT_PERIODS,
  auditTotals,
  dayRows,
  DEFAULT_PERIOD,
  eventLabel,
  recentEvents,
  typeRows,
} from './audit-figures';
import { memoriesApi, type MemoriesApi, type MemoryAudit } from './memories-api';
import { idText, localDateTime } from './memory-figures';
import { PolicySimulator } from './policy-simulator';

export function AuditTab({ api = memoriesApi }: { api?: MemoriesApi }) {
  const [period, setPeriod] = useState<number>(DEFAULT_PERIOD);
  const [audit, setAudit] = useState<MemoryAudit | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const loads = useLatestWins();
  const service = useRef(api);
  service.current = api;

  const load = useCallback(
    async (days: number) => {
      const started = loads.start();
      setLoading(true);
      try {
        const answer = await service.current.memoryAudit(days);
        if (!loads.claim(started)) return;
        setAudit(answer);
        setError(null);
      } catch (thrown) {
        if (loads.claim(started)) setError(errorMessage(thrown));
      } finally {
        if (loads.isLatest(started)) setLoading(false);
      }
    },
    [loads],
  );

  useEffect(() => {
    void load(period);
  }, [load, period]);

  const totals = auditTotals(audit);
  const days = dayRows(audit, period);
  const types = typeRows(audit);
  const recent = recentEvents(audit);

  return (
    <div className="qv-mem-audit">
      <div className="qv-mem-audit__bar">
        <label className="qv-mem-audit__period">
          <span className="qv-mem-muted">Período</span>
          <select className="n-input" value={period} onChange={(event) => setPeriod(Number(event.target.value))}>
            {AUDIT_PERIODS.map((option) => (
              <option key={option.days} value={option.days}>
                {option.label}
              </option>
            ))}
          </select>
        </label>
        <Button variant="ghost" small busy={loading} onClick={() => void load(period)}>
          Recarregar
        </Button>
      </div>
      {error ? (
        <p className="qv-mem-alert qv-mem-alert--small" role="alert">
          {error}
        </p>
      ) : null}
      <div className="qv-mem-totals">
        <Total label="Gravadas" value={totals.written} tone="ok" />
        <Total label="Triviais bloqueadas" value={totals.trivial} tone="warn" />
        <Total label="Sensíveis bloqueadas" value={totals.sensitive} tone="bad" />
      </div>
      <section className="n-card qv-mem-days">
        <h3 className="qv-mem-subtitle">Por dia</h3>
        <ul className="qv-mem-day-list">
          {days.map((day) => (
            <li key={day.date} className="qv-mem-day">
              <span className="qv-mem-day__date">{day.label}</span>
              <span className="qv-mem-day__bar">
                <span
                  className="qv-mem-seg qv-mem-seg--ok"
                  style={{ width: `${day.shares.written * 100}%` }}
                  title={`${day.written} gravadas`}
                />
                <span
                  className="qv-mem-seg qv-mem-seg--warn"
                  style={{ width: `${day.shares.trivial * 100}%` }}
                  title={`${day.trivial} triviais`}
                />
                <span
                  className="qv-mem-seg qv-mem-seg--bad"
                  style={{ width: `${day.shares.sensitive * 100}%` }}
                  title={`${day.sensitive} sensíveis`}
                />
              </span>
              <span className="qv-mem-day__total">{day.total}</span>
            </li>
          ))}
        </ul>
      </section>
      <section className="n-card qv-mem-types">
        <h3 className="qv-mem-subtitle">Memórias gravadas por tipo</h3>
        <ul className="qv-mem-type-list">
          {types.map((row) => (
            <li key={row.type}>
              <span>{row.caption}</span> <strong>{row.count}</strong>
            </li>
          ))}
        </ul>
      </section>
      <PolicySimulator api={api} />
      <section className="n-card qv-mem-recent">
        <h3 className="qv-mem-subtitle">{`Eventos recentes (${recent.length})`}</h3>
        {recent.length === 0 ? (
          <p className="qv-mem-muted">Sem eventos no período</p>
        ) : (
          <ul className="qv-mem-event-list">
            {recent.map((event, index) => {
              const label = eventLabel(event.event);
              const type = event.metadata?.memory_type;
              const reason = event.metadata?.reason;
              return (
                <li key={idText(event.id) ?? `#${index}`} className="qv-mem-event">
                  <Chip tone={label.tone}>{label.text}</Chip>
                  {type ? <span className="qv-mem-mono">{`type=${type}`}</span> : null}
                  {reason ? <span className="qv-mem-muted">{reason}</span> : null}
                  <span className="qv-mem-muted">{localDateTime(event.created_at)}</span>
                </li>
              );
            })}
          </ul>
        )}
      </section>
    </div>
  );
}

function Total({ label, value, tone }: { label: string; value: number; tone: 'ok' | 'warn' | 'bad' }) {
  return (
    <div className={`n-card qv-mem-total qv-mem-total--${tone}`}>
      <span className="qv-mem-total__value">{value}</span>
      <span className="qv-mem-muted">{label}</span>
    </div>
  );
}
