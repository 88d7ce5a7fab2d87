// A console api for tests: every method answers from the test's overrides and records its calls.
import type { AdminApi, CustomerDetail, CustomerSummary } from './api';

export const customerSummary = (index: number): CustomerSummary => ({
  user_id: `c-${index}`,
  name: `Cliente ${index}`,
  email: `cliente${index}@exemplo.com`,
  status: 'active',
  created_at: '2026-11-02T12:00:00Z',
});

export const customerDetail = (fields: Partial<CustomerDetail['user']> = {}): CustomerDetail => ({
  user: { id: 'c-1', name: 'Cliente 1', email: 'cliente1@exemplo.com', status: 'active', ...fields },
  tracks: [{ id: 't1', title: 'Cálculo I', level: 2, status: 'ACTIVE' }],
  operations: [
    { id: 'op-1', kind: 'ANSWER', status: 'ERROR', created_at: '2026-11-03T12:00:00Z', error: 'Sem resposta.' },
  ],
});

/** `customers` answers from a list of `total` generated customers, 30 per page. */
export function fakeAdminApi(capabilities: string[], overrides: Partial<AdminApi> = {}, total = 3) {
  const calls: string[] = [];
  const all = Array.from({ length: total }, (_, index) => customerSummary(index + 1));
  const defaults: AdminApi = {
    access: async () => ({ capabilities }),
    customers: async (_q, page) => ({ total, results: all.slice((page - 1) * 30, page * 30) }),
    customer: async () => customerDetail(),
    setStatus: async () => undefined,
    revokeSessions: async () => undefined,
    deleteCustomer: async () => ({ id: 'job-1', kind: 'ACCOUNT_DELETE', status: 'QUEUED', error: null }),
    exportArchive: async () => new Blob(['PK'], { type: 'application/zip' }),
    job: async () => ({ id: 'job-1', kind: 'ACCOUNT_DELETE', status: 'READY', error: null }),
    traces: async () => [],
    trace: async (id) => ({ id, name: 'study-router', totalCost: null, userId: null, steps: [] }),
    audit: async () => [],
    configs: async () => [],
    models: async () => [],
    configVersions: async () => [],
    saveDraft: async () => null,
    evaluate: async () => null,
    publish: async () => null,
  };
  const merged = { ...defaults, ...overrides };
  const api = Object.fromEntries(
    Object.entries(merged).map(([name, method]) => [
      name,
      (...args: unknown[]) => {
        calls.push(
          [name, ...args.map((arg) => (typeof arg === 'object' ? JSON.stringify(arg) : String(arg)))].join(' '),
        );
        return (method as (...a: unknown[]) => Promise<unknown>)(...args);
      },
    ]),
  ) as unknown as AdminApi;
  return { api, calls, callsOf: (name: string) => calls.filter((call) => call.split(' ')[0] === name) };
}
