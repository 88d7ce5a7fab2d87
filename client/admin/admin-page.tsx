import { RefreshCw } from 'lucide-react';
import { useCallback, useEffect, useState, type ComponentType } from 'react';
import { Button, Tabs } from '../core/ui';
import { adminApi, type AdminApi } from './api';
import { AuditTab } from './audit-tab';
import { ConfigsTab } from './configs-tab';
import { messageOf, type TabProps } from './console-context';
import { allowedTabs, NO_ACCESS, type ConsoleTab } from './console-figures';
import { CustomersTab } from './customers-tab';
import { TracesTab } from './traces-tab';
import './admin-page.css';

const TAB_VIEWS: Record<ConsoleTab, ComponentType<TabProps>> = {
  customers: CustomersTab,
  traces: TracesTab,
  configs: ConfigsTab,
  audit: AuditTab,
};

export interface AdminPageProps {
  api?: AdminApi;
}

/** The operators' console: only what the service's capabilities allow. */
export function AdminPage({ api = adminApi }: AdminPageProps) {
  const [capabilities, setCapabilities] = useState<string[] | null>(null);
  const [tab, setTab] = useState<ConsoleTab | null>(null);
  const [alert, setAlert] = useState('');
  const [notice, setNotice] = useState('');
  const [refresh, setRefresh] = useState(0);

  useEffect(() => {
    let current = true;
    api.access().then(
      ({ capabilities: list }) => {
        if (!current) return;
        setCapabilities(list);
        setTab(allowedTabs(list)[0]?.id ?? null);
      },
      (error: unknown) => {
        if (current) setAlert(messageOf(error));
      },
    );
    return () => {
      current = false;
    };
  }, [api]);

  const report = useCallback((message: string) => {
    setAlert(message);
    if (message) setNotice('');
  }, []);
  const tell = useCallback((message: string) => setNotice(message), []);

  const alertLine = alert ? (
    <p className="qv-admin-alert" role="alert">
      {alert}
    </p>
  ) : null;

  if (capabilities === null) {
    return <div className="qv-admin">{alertLine ?? <p className="qv-admin-muted">Carregando…</p>}</div>;
  }
  const tabs = allowedTabs(capabilities);
  if (tabs.length === 0 || tab === null) {
    return (
      <div className="qv-admin">
        <p>{NO_ACCESS}</p>
      </div>
    );
  }

  const View = TAB_VIEWS[tab];
  return (
    <div className="qv-admin">
      {alertLine}
      <p className="qv-admin-notice" role="status">
        {notice}
      </p>
      <div className="qv-admin-bar-row">
        <Tabs
          label="Console"
          tabs={tabs.map(({ id, label }) => ({ id, label }))}
          selected={tab}
          onSelect={(id) => {
            setAlert('');
            setNotice('');
            setTab(id);
          }}
          look="boxed"
        >
          <div className="qv-admin-toolbar">
            <Button small variant="ghost" onClick={() => setRefresh((value) => value + 1)}>
              <RefreshCw size={14} aria-hidden="true" /> Atualizar
            </Button>
          </div>
          {/* A new tab starts afresh: no detail, page 1, no query. */}
          <View key={tab} api={api} capabilities={capabilities} refresh={refresh} report={report} tell={tell} />
        </Tabs>
      </div>
    </div>
  );
}

export default function AdminRoute() {
  return <AdminPage />;
}
