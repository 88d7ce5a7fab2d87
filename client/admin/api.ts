// The console's endpoints, one typed method each, over the request helper.
// Every id goes through apiPath and every query value is encoded; answers are
// read, never trusted.
import { apiClient, apiPath, isRecord, listOf, numberOr, query, recordOf, type ApiClient } from '../core/api';

export interface AdminAccess {
  /** What the signed-in user may do in the console; empty for everyone else. */
  capabilities: string[];
}

export interface CustomerSummary {
  user_id: string;
  name: string;
  email: string;
  status: string;
  created_at: string | null;
}

export interface CustomerPage {
  total: number | null;
  results: CustomerSummary[];
}

export interface CustomerTrack {
  id: string;
  title: string;
  level: number | string | null;
  status: string;
}

export interface CustomerOperation {
  id: string;
  kind: string;
  status: string;
  created_at: string | null;
  error: string | null;
}

export interface CustomerDetail {
  user: { id: string; name: string; email: string; status: string };
  tracks: CustomerTrack[];
  operations: CustomerOperation[];
}

export interface AdminJob {
  id: string;
  kind: string;
  status: string;
  error: string | null;
}

export interface TraceSummary {
  id: string;
  name: string | null;
  timestamp: string | null;
  latency: number | null;
  totalCost: number | null;
}

export interface TraceStep {
  id: string;
  name: string;
  type: string;
  model: string | null;
  level: string;
  startTime: string | null;
  endTime: string | null;
  latency: number | null;
  timeToFirstToken: number | null;
  inputCost: number | null;
  outputCost: number | null;
  inputUsage: number | null;
  outputUsage: number | null;
  usage: { input: number | null; output: number | null } | null;
  hasContent: boolean;
  input: unknown;
  output: unknown;
}

export interface TraceDetail {
  id: string;
  name: string | null;
  totalCost: number | null;
  userId: string | null;
  steps: TraceStep[];
}

export interface TraceFilter {
  page: number;
  days: number;
  name: string;
  userId: string;
}

export interface AgentConfig {
  name: string;
  title: string;
  model: string;
  version: number | string | null;
  layer: string;
  editable: boolean;
  instructions: string;
  voice_id: string | null;
}

export interface ConfigVersion {
  version: number | string;
  model: string;
  /** true passed, false failed, null not tested yet. */
  passed: boolean | null;
}

export interface AuditEntry {
  id: string;
  action: string;
  reason: string;
  created_at: string | null;
  actor_id: string;
  subject_id: string | null;
}

export const PAGE_SIZE = 30;

export interface AdminApi {
  access(): Promise<AdminAccess>;
  customers(q: string, page: number): Promise<CustomerPage>;
  customer(id: string): Promise<CustomerDetail>;
  setStatus(id: string, status: 'active' | 'suspended', reason: string): Promise<void>;
  revokeSessions(id: string, reason: string): Promise<void>;
  deleteCustomer(id: string, reason: string, confirmationEmail: string): Promise<AdminJob>;
  exportArchive(id: string, reason: string): Promise<Blob>;
  /** A job's state, as the tutor's jobs are read. */
  job(id: string, signal?: AbortSignal): Promise<AdminJob>;
  traces(filter: TraceFilter): Promise<TraceSummary[]>;
  trace(id: string, content: boolean): Promise<TraceDetail>;
  audit(page: number): Promise<AuditEntry[]>;
  configs(): Promise<AgentConfig[]>;
  models(): Promise<string[]>;
  configVersions(name: string): Promise<ConfigVersion[]>;
  /** The answers of the three configuration calls are given whole: a job, a registry state, or nothing. */
  saveDraft(
    name: string,
    body: { model: string; instructions: string; reason: string; voice_id?: string },
  ): Promise<unknown>;
  evaluate(name: string, version: number | string): Promise<unknown>;
  publish(name: string, version: number | string, reason: string): Promise<unknown>;
}

const text = (value: unknown): string =>
  typeof value === 'string' ? value : typeof value === 'number' ? String(value) : '';
const textOrNull = (value: unknown): string | null => text(value) || null;
const errorText = (value: unknown): string | null =>
  isRecord(value) ? textOrNull(value.message) : typeof value === 'string' && value ? value : null;
const versionOf = (value: unknown): number | string | null =>
  typeof value === 'number' && Number.isFinite(value) ? value : typeof value === 'string' && value ? value : null;
const json = (body: unknown) => JSON.stringify(body);

export function readJob(value: unknown): AdminJob {
  const body = recordOf<Record<string, unknown>>(value) ?? {};
  return { id: text(body.id), kind: text(body.kind), status: text(body.status), error: errorText(body.error) };
}

function readStep(item: Record<string, unknown>): TraceStep {
  const usage = recordOf<Record<string, unknown>>(item.usage);
  return {
    id: text(item.id),
    name: text(item.name),
    type: text(item.type),
    model: textOrNull(item.model),
    level: text(item.level),
    startTime: textOrNull(item.startTime),
    endTime: textOrNull(item.endTime),
    latency: numberOr(item.latency),
    timeToFirstToken: numberOr(item.timeToFirstToken),
    inputCost: numberOr(item.inputCost),
    outputCost: numberOr(item.outputCost),
    inputUsage: numberOr(item.inputUsage),
    outputUsage: numberOr(item.outputUsage),
    usage: usage ? { input: numberOr(usage.input), output: numberOr(usage.output) } : null,
    hasContent: 'input' in item || 'output' in item,
    input: item.input,
    output: item.output,
  };
}

export function createAdminApi(api: ApiClient = apiClient): AdminApi {
  const admin = (path: string, init?: { method?: string; body?: unknown }) =>
    api.request<unknown>(`/admin/${path}`, {
      method: init?.method ?? 'GET',
      ...(init?.body === undefined ? {} : { body: json(init.body) }),
    });

  return {
    async access() {
      const body = recordOf<{ capabilities?: unknown }>(await admin('access'));
      const list = Array.isArray(body?.capabilities) ? body.capabilities : [];
      return { capabilities: list.filter((item): item is string => typeof item === 'string') };
    },
    async customers(q, page) {
      const body = recordOf<{ total?: unknown; results?: unknown }>(
        await admin(`customers?q=${encodeURIComponent(q)}&offset=${(page - 1) * PAGE_SIZE}&limit=${PAGE_SIZE}`),
      );
      return {
        total: numberOr(body?.total),
        results: listOf<Record<string, unknown>>(body?.results).map((item) => ({
          user_id: text(item.user_id),
          name: text(item.name),
          email: text(item.email),
          status: text(item.status),
          created_at: textOrNull(item.created_at),
        })),
      };
    },
    async customer(id) {
      const body = recordOf<Record<string, unknown>>(await admin(apiPath`customers/${id}`)) ?? {};
      const user = recordOf<Record<string, unknown>>(body.user) ?? {};
      return {
        user: { id: text(user.id) || id, name: text(user.name), email: text(user.email), status: text(user.status) },
        tracks: listOf<Record<string, unknown>>(body.tracks).map((item) => ({
          id: text(item.id),
          title: text(item.title),
          level: versionOf(item.level),
          status: text(item.status),
        })),
        operations: listOf<Record<string, unknown>>(body.operations).map((item) => ({
          id: text(item.id),
          kind: text(item.kind),
          status: text(item.status),
          created_at: textOrNull(item.created_at),
          error: errorText(item.error),
        })),
      };
    },
    async setStatus(id, status, reason) {
      await admin(apiPath`customers/${id}/status`, { method: 'PATCH', body: { reason, status } });
    },
    async revokeSessions(id, reason) {
      await admin(apiPath`customers/${id}/revoke-sessions`, { method: 'POST', body: { reason } });
    },
    async deleteCustomer(id, reason, confirmationEmail) {
      return readJob(
        await admin(apiPath`customers/${id}/delete`, {
          method: 'POST',
          body: { reason, confirmation_email: confirmationEmail },
        }),
      );
    },
    async exportArchive(id, reason) {
      return api.request<Blob>(apiPath`/admin/customers/${id}/archive`, {
        method: 'POST',
        body: json({ reason }),
        responseType: 'blob',
      });
    },
    async job(id, signal) {
      return readJob(await api.request(apiPath`/teaching/jobs/${id}`, { signal }));
    },
    async traces({ page, days, name, userId }) {
      const body = recordOf<{ results?: unknown }>(
        await admin(`traces${query({ page, days, name, user_id: userId })}`),
      );
      return listOf<Record<string, unknown>>(body?.results).map((item) => ({
        id: text(item.id),
        name: textOrNull(item.name),
        timestamp: textOrNull(item.timestamp),
        latency: numberOr(item.latency),
        totalCost: numberOr(item.totalCost),
      }));
    },
    async trace(id, content) {
      const body = recordOf<Record<string, unknown>>(await admin(`${apiPath`traces/${id}`}?content=${content}`)) ?? {};
      return {
        id: text(body.id) || id,
        name: textOrNull(body.name),
        totalCost: numberOr(body.totalCost),
        userId: textOrNull(body.userId),
        steps: listOf<Record<string, unknown>>(body.steps).map(readStep),
      };
    },
    async audit(page) {
      const body = recordOf<{ results?: unknown }>(
        await admin(`audit?offset=${(page - 1) * PAGE_SIZE}&limit=${PAGE_SIZE}`),
      );
      return listOf<Record<string, unknown>>(body?.results).map((item) => ({
        id: text(item.id),
        action: text(item.action),
        reason: text(item.reason),
        created_at: textOrNull(item.created_at),
        actor_id: text(item.actor_id),
        subject_id: textOrNull(item.subject_id),
      }));
    },
    async configs() {
      const body = recordOf<{ results?: unknown }>(await admin('configs'));
      return listOf<Record<string, unknown>>(body?.results).map((item) => ({
        name: text(item.name),
        title: text(item.title),
        model: text(item.model),
        version: versionOf(item.version),
        layer: text(item.layer),
        editable: item.editable !== false,
        instructions: text(item.instructions),
        voice_id: textOrNull(item.voice_id),
      }));
    },
    async models() {
      const body = recordOf<{ models?: unknown }>(await admin('models'));
      return Array.isArray(body?.models) ? body.models.filter((item): item is string => typeof item === 'string') : [];
    },
    async configVersions(name) {
      const body = recordOf<{ versions?: unknown }>(await admin(apiPath`configs/${name}`));
      return listOf<Record<string, unknown>>(body?.versions).flatMap((item) => {
        const version = versionOf(item.version);
        if (version === null) return [];
        const config = recordOf<Record<string, unknown>>(item.config);
        const evaluation = recordOf<Record<string, unknown>>(item.evaluation);
        const passed = typeof evaluation?.passed === 'boolean' ? evaluation.passed : null;
        return [{ version, model: text(config?.model), passed }];
      });
    },
    async saveDraft(name, body) {
      return admin(apiPath`configs/${name}/versions`, { method: 'POST', body });
    },
    async evaluate(name, version) {
      return admin(apiPath`configs/${name}/versions/${version}/evaluate`, { method: 'POST', body: {} });
    },
    async publish(name, version, reason) {
      return admin(apiPath`configs/${name}/activate`, { method: 'POST', body: { version, reason } });
    },
  };
}

export const adminApi: AdminApi = createAdminApi();
