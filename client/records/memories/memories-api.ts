// The memory and profile endpoints of the "Sobre você" page. Every answer is
// read, never trusted: records and lists through recordOf / listOf, unknown
// members ignored. The user id in paths and bodies is the signed-in user's.
import { apiClient, apiPath, listOf, query, recordOf, type ApiClient } from '../../core/api';

export interface ProfileClaim {
  title?: string | null;
  detail?: string | null;
  evidence_ids?: unknown;
}

export interface ProfileEvidence {
  id?: string | number;
  group?: string | null;
  kind?: string | null;
  text?: string | null;
  created_at?: string | null;
  updated_at?: string | null;
  confirmed?: boolean | null;
  memory_id?: string | number | null;
  track_id?: string | number | null;
  correct?: number | null;
  opportunities?: number | null;
}

export interface ProfileHistoryEntry {
  id?: string | number;
  created_at?: string | null;
  claims?: unknown;
}

export interface ProfileMap {
  name?: string | null;
  summary?: { introduction?: string | null; claims?: unknown; generated_at?: string | null } | null;
  summary_status?: string | null;
  evidence?: unknown;
  history?: unknown;
  pending_job?: { id?: string | null } | null;
  automatic?: boolean | null;
  memory_available?: boolean | null;
}

export interface MemoryRecord {
  id?: string | number;
  memory?: string | null;
  metadata?: { memory_type?: unknown; type?: unknown } | null;
  score?: number | null;
  created_at?: string | null;
  updated_at?: string | null;
}

export interface DayCounts {
  written?: number;
  blocked_trivial?: number;
  blocked_sensitive?: number;
}

export interface AuditEvent {
  id?: string | number;
  event?: string | null;
  metadata?: { memory_type?: string | null; reason?: string | null } | null;
  created_at?: string | null;
}

export interface MemoryAudit {
  totals?: Record<string, unknown> | null;
  by_day?: Record<string, DayCounts> | null;
  by_type?: Record<string, unknown> | null;
  recent?: unknown;
}

export interface PolicyDecision {
  persist?: boolean | null;
  reason?: string | null;
  sensitive_match?: string | null;
  context_pack_preview?: string | null;
}

export interface MemoriesApi {
  getProfileMap(): Promise<ProfileMap>;
  /** Gives the job id; none when the answer named none. */
  consolidateProfile(idempotencyKey: string): Promise<string | null>;
  configureProfileRefresh(automatic: boolean): Promise<void>;
  confirmProfile(text: string): Promise<void>;
  listMemories(): Promise<MemoryRecord[]>;
  searchMemories(queryText: string): Promise<MemoryRecord[]>;
  deleteMemory(memoryId: string | number): Promise<void>;
  /** "Corrigir": the memory's new text, confirmed by the user. */
  updateMemory(memoryId: string | number, text: string): Promise<void>;
  memoryAudit(days: number): Promise<MemoryAudit>;
  explainMemoryDecision(text: string, memoryType: string | null): Promise<PolicyDecision>;
}

const json = (method: string, body: object) => ({ method, body: JSON.stringify(body) });

const resultsOf = (body: unknown) => listOf<MemoryRecord>(recordOf<{ results?: unknown }>(body)?.results);

export function createMemoriesApi(api: ApiClient = apiClient): MemoriesApi {
  const user = () => api.requireUserId();
  return {
    getProfileMap: () => api.request<unknown>('/profile/map').then((body) => recordOf<ProfileMap>(body) ?? {}),
    async consolidateProfile(idempotencyKey) {
      const body = recordOf<{ id?: unknown }>(
        await api.request<unknown>('/profile/consolidate', json('POST', { idempotency_key: idempotencyKey })),
      );
      const id = body?.id;
      return typeof id === 'string' && id !== '' ? id : typeof id === 'number' ? String(id) : null;
    },
    async configureProfileRefresh(automatic) {
      await api.request('/profile/settings', json('POST', { automatic }));
    },
    async confirmProfile(text) {
      await api.request('/profile/confirm', json('POST', { text }));
    },
    listMemories: () => api.request<unknown>(apiPath`/memories/${user()}`).then(resultsOf),
    searchMemories: (queryText) =>
      api
        .request<unknown>('/memories/search', json('POST', { query: queryText, user_id: user(), top_k: 10 }))
        .then(resultsOf),
    async deleteMemory(memoryId) {
      await api.request(apiPath`/memories/${memoryId}`, { method: 'DELETE' });
    },
    async updateMemory(memoryId, text) {
      await api.request(
        apiPath`/memories/${memoryId}`,
        json('PUT', { data: text, metadata: { user_confirmed: true } }),
      );
    },
    memoryAudit: (days) =>
      api
        .request<unknown>(apiPath`/memories/audit/${user()}` + query({ days, limit: 300 }))
        .then((body) => recordOf<MemoryAudit>(body) ?? {}),
    explainMemoryDecision: (text, memoryType) =>
      api
        .request<unknown>(
          '/memories/why',
          json('POST', { text, ...(memoryType ? { metadata: { memory_type: memoryType } } : {}) }),
        )
        .then((body) => recordOf<PolicyDecision>(body) ?? {}),
  };
}

export const memoriesApi: MemoriesApi = createMemoriesApi();
