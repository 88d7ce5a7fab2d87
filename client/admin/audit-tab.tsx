import { useEffect, useState } from 'react';
import { useLatestWins } from '../core/services';
import type { AuditEntry } from './api';
import { messageOf, type TabProps } from './console-context';
import { dateTimeText } from './console-figures';
import { Paging } from './paging';

export function AuditTab({ api, refresh, report }: TabProps) {
  const [page, setPage] = useState(1);
  const [entries, setEntries] = useState<AuditEntry[]>([]);
  const [loading, setLoading] = useState(true);
  const loads = useLatestWins();

  useEffect(() => {
    const load = loads.start();
    setLoading(true);
    report('');
    api
      .audit(page)
      .then(
        (answer) => {
          if (loads.isLatest(load)) setEntries(answer);
        },
        (error: unknown) => {
          if (loads.isLatest(load)) report(messageOf(error));
        },
      )
      .finally(() => {
        if (loads.isLatest(load)) setLoading(false);
      });
  }, [api, loads, page, refresh, report]);

  return (
    <div className="qv-admin-list">
      {loading ? <p className="qv-admin-muted">Carregando…</p> : null}
      <ul className="qv-admin-cards">
        {entries.map((entry) => (
          <li key={entry.id} className="qv-admin-card is-static">
            <strong>{entry.action}</strong>
            <span>{entry.reason}</span>
            <span className="qv-admin-muted">
              {`${dateTimeText(entry.created_at)} · responsável ${entry.actor_id}${
                entry.subject_id ? ` · cliente ${entry.subject_id}` : ''
              }`}
            </span>
          </li>
        ))}
      </ul>
      <Paging page={page} loading={loading} hasNext={entries.length > 0} onPage={setPage} />
    </div>
  );
}
