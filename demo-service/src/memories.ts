// What the service has learnt about a user: memories (short texts gathered
// from conversations, reviews, finished tasks and the user's own statements),
// the other evidence of the profile (study tracks, exercise results), the
// consolidated profile summary with its history, and the audit of the policy
// that decides which texts become memories. Rules only; the routes are in
// routes/memories.ts and routes/profile.ts.

import { randomUUID } from 'node:crypto';
import { saoPauloDate } from './sao-paulo-time.ts';

export const EVIDENCE_GROUPS = ['preferences', 'goals', 'learning', 'interests', 'journey'] as const;
export type EvidenceGroup = (typeof EVIDENCE_GROUPS)[number];

export interface MemoryRecord {
  id: string;
  memory: string;
  metadata: Record<string, unknown> & { memory_type?: string; user_confirmed?: boolean; group?: EvidenceGroup };
  created_at: string;
  updated_at: string;
}

export interface ProfileEvidence {
  id: string;
  group: EvidenceGroup;
  kind: string;
  text: string;
  created_at: string;
  updated_at: string;
  confirmed: boolean;
  memory_id: string | null;
  track_id: string | null;
  correct?: number;
  opportunities?: number;
}

export interface ProfileClaim {
  title: string;
  detail: string;
  evidence_ids: string[];
}

export interface ProfileSummary {
  introduction: string;
  claims: ProfileClaim[];
  generated_at: string;
}

export interface HistoryEntry {
  id: string;
  created_at: string;
  claims: ProfileClaim[];
}

export type PolicyEvent = 'WRITTEN' | 'BLOCKED_TRIVIAL' | 'BLOCKED_SENSITIVE';

export interface AuditEvent {
  id: string;
  event: PolicyEvent;
  metadata: { memory_type: string; reason: string };
  created_at: string;
}

export interface MemoryData {
  records: MemoryRecord[];
  /** Evidence that comes from no memory: study tracks, exercise results. */
  other_evidence: ProfileEvidence[];
  summary: ProfileSummary | null;
  history: HistoryEntry[];
  /** Records changed since the last consolidation. */
  outdated: boolean;
  automatic: boolean;
  /** The consolidation job still running, if any. */
  pending_job: string | null;
  memory_available: boolean;
  audit: AuditEvent[];
}

export const emptyMemories = (): MemoryData => ({
  records: [],
  other_evidence: [],
  summary: null,
  history: [],
  outdated: false,
  automatic: true,
  pending_job: null,
  memory_available: true,
  audit: [],
});

/** The memory's type: `memory_type`, else `type`, else "unknown", in lower case. */
export function memoryTypeOf(record: Pick<MemoryRecord, 'metadata'>): string {
  const { memory_type: memoryType, type } = record.metadata;
  const value =
    typeof memoryType === 'string' && memoryType ? memoryType : typeof type === 'string' && type ? type : '';
  return value ? value.toLowerCase() : 'unknown';
}

/** Where a memory of each type stands on the map, unless its metadata names a group. */
const TYPE_GROUP: Record<string, EvidenceGroup> = {
  preference: 'preferences',
  directive: 'preferences',
  reflection: 'goals',
  study_doubt: 'learning',
  conversation: 'interests',
  paper_feedback: 'interests',
  daily_review: 'journey',
  card_completion: 'journey',
};

export function memoryEvidence(record: MemoryRecord): ProfileEvidence {
  const type = memoryTypeOf(record);
  const group =
    record.metadata.group && EVIDENCE_GROUPS.includes(record.metadata.group)
      ? record.metadata.group
      : (TYPE_GROUP[type] ?? 'interests');
  return {
    id: `ev-${record.id}`,
    group,
    kind: type,
    text: record.memory,
    created_at: record.created_at,
    updated_at: record.updated_at,
    confirmed: record.metadata.user_confirmed === true,
    memory_id: record.id,
    track_id: typeof record.metadata.track_id === 'string' ? record.metadata.track_id : null,
  };
}

/** Every evidence entry of the profile: the memories' (while the store answers) and the rest. */
export function evidenceOf(data: MemoryData): ProfileEvidence[] {
  const fromMemories = data.memory_available ? data.records.map(memoryEvidence) : [];
  return [...fromMemories, ...data.other_evidence];
}

export function profileMap(name: string, data: MemoryData) {
  return {
    name,
    summary: data.summary,
    summary_status: data.outdated ? 'outdated' : 'current',
    evidence: evidenceOf(data),
    history: data.history,
    pending_job: data.pending_job === null ? null : { id: data.pending_job },
    automatic: data.automatic,
    memory_available: data.memory_available,
  };
}

const AREA_TITLES: Record<EvidenceGroup, string> = {
  preferences: 'Você tem um jeito próprio de aprender',
  goals: 'Você sabe para onde quer ir',
  learning: 'Você está construindo uma base',
  interests: 'Seus interesses puxam o estudo',
  journey: 'Sua constância conta a história',
};

const byNewest = (a: ProfileEvidence, b: ProfileEvidence) => b.updated_at.localeCompare(a.updated_at);

/** A new summary from the evidence as it stands: one interpretation per area with evidence, citing its newest entries. */
export function consolidate(data: MemoryData, now: Date): ProfileSummary {
  const evidence = evidenceOf(data);
  const claims: ProfileClaim[] = [];
  for (const group of EVIDENCE_GROUPS) {
    const entries = evidence
      .filter((entry) => entry.group === group)
      .sort(byNewest)
      .slice(0, 3);
    if (entries.length === 0) continue;
    claims.push({
      title: AREA_TITLES[group],
      detail: entries.map((entry) => entry.text.replace(/[.!]+$/, '')).join('; ') + '.',
      evidence_ids: entries.map((entry) => entry.id),
    });
  }
  return {
    introduction: `Esta visão reúne ${evidence.length} registros seus: o que você prefere, aonde quer chegar e o que já está aprendendo.`,
    claims: claims.slice(0, 4),
    generated_at: now.toISOString(),
  };
}

/** Keeps the summary that a consolidation replaces as the newest history entry. */
export function applyConsolidation(data: MemoryData, summary: ProfileSummary): void {
  if (data.summary) {
    data.history.unshift({
      id: `hist-${randomUUID().slice(0, 8)}`,
      created_at: data.summary.generated_at,
      claims: data.summary.claims,
    });
    data.history.length = Math.min(data.history.length, 12);
  }
  data.summary = summary;
  data.outdated = false;
}

// The policy stand-in: trivial texts and texts that disclose a secret are not kept.

export interface PolicyDecision {
  event: PolicyEvent;
  persist: boolean;
  reason: string;
  sensitive_match: string | null;
}

const COURTESY =
  /^(ok(ay)?|obrigad[oa]|muito obrigad[oa]|valeu|vlw|blz|beleza|sim|n[ãa]o|oi|ol[áa]|tchau|bom dia|boa tarde|boa noite|de nada|certo|entendi|legal|show|perfeito|tudo bem)[\s!.,?]*$/i;

const SENSITIVE: { pattern: RegExp; reason: string }[] = [
  { pattern: /\b(?:senha|password|passwd|pwd)\b\s*(?:é|e|:|=)?\s*\S+/i, reason: 'sensível: parece conter uma senha' },
  {
    pattern:
      /\b(?:sk|pk|rk|ghp|xox[bp])[-_][A-Za-z0-9_-]{8,}|\bAKIA[0-9A-Z]{16}\b|\b(?:chave|api[ _-]?key|token)\b\s*(?:secreta\s*)?(?:é|:|=)\s*\S{6,}/i,
    reason: 'sensível: parece conter uma chave de acesso',
  },
  { pattern: /\b\d{3}\.?\d{3}\.?\d{3}-?\d{2}\b/, reason: 'sensível: parece conter um CPF' },
];

export const MIN_MEMORY_LENGTH = 12;

export function decide(text: string): PolicyDecision {
  const trimmed = text.trim();
  for (const { pattern, reason } of SENSITIVE) {
    const match = pattern.exec(trimmed);
    if (match) return { event: 'BLOCKED_SENSITIVE', persist: false, reason, sensitive_match: match[0] };
  }
  if (trimmed.length < MIN_MEMORY_LENGTH || COURTESY.test(trimmed)) {
    return {
      event: 'BLOCKED_TRIVIAL',
      persist: false,
      reason: 'trivial: cortesia ou texto curto demais',
      sensitive_match: null,
    };
  }
  return {
    event: 'WRITTEN',
    persist: true,
    reason: 'relevante: informação duradoura sobre você',
    sensitive_match: null,
  };
}

/** What a kept text would add to the assistant's context. */
export function contextPackPreview(text: string, type: string, decision: PolicyDecision): string {
  return decision.persist ? `[memória:${type}] ${text.trim()}` : '';
}

export function auditEvent(decision: PolicyDecision, type: string, now: Date): AuditEvent {
  return {
    id: `aud-${randomUUID().slice(0, 10)}`,
    event: decision.event,
    metadata: { memory_type: type, reason: decision.reason },
    created_at: now.toISOString(),
  };
}

// Search: by word overlap, the stand-in for a semantic search.

const fold = (text: string) => text.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();

const wordsOf = (text: string) =>
  new Set(
    fold(text)
      .split(/[^\p{L}\p{N}]+/u)
      .filter((word) => word.length >= 3),
  );

/** The records sharing words with the query, best first, each with `score` (the share of query words it holds). */
export function searchMemories(
  records: MemoryRecord[],
  query: string,
  topK: number,
): (MemoryRecord & { score: number })[] {
  const wanted = wordsOf(query);
  if (wanted.size === 0) return [];
  return records
    .map((record) => {
      const words = wordsOf(record.memory);
      let shared = 0;
      for (const word of wanted) if (words.has(word)) shared += 1;
      return { ...record, score: Math.round((shared / wanted.size) * 100) / 100 };
    })
    .filter((record) => record.score > 0)
    .sort((a, b) => b.score - a.score || b.updated_at.localeCompare(a.updated_at))
    .slice(0, topK);
}

// The audit of the policy's decisions.

const DAY_MS = 86_400_000;
const COUNTER: Record<PolicyEvent, 'written' | 'blocked_trivial' | 'blocked_sensitive'> = {
  WRITTEN: 'written',
  BLOCKED_TRIVIAL: 'blocked_trivial',
  BLOCKED_SENSITIVE: 'blocked_sensitive',
};

/** The decisions of the last `days` days (São Paulo dates, today included), every day of the period listed. */
export function memoryAudit(events: AuditEvent[], days: number, limit: number, now: Date) {
  const dates: string[] = [];
  for (let back = days - 1; back >= 0; back -= 1) dates.push(saoPauloDate(new Date(now.getTime() - back * DAY_MS)));
  const first = dates[0]!;
  const inPeriod = events
    .filter(
      (event) => saoPauloDate(new Date(event.created_at)) >= first && Date.parse(event.created_at) <= now.getTime(),
    )
    .sort((a, b) => b.created_at.localeCompare(a.created_at));
  const totals: Record<PolicyEvent, number> = { WRITTEN: 0, BLOCKED_TRIVIAL: 0, BLOCKED_SENSITIVE: 0 };
  const byDay: Record<string, { written: number; blocked_trivial: number; blocked_sensitive: number }> = {};
  for (const date of dates) byDay[date] = { written: 0, blocked_trivial: 0, blocked_sensitive: 0 };
  const byType: Record<string, number> = {};
  for (const event of inPeriod) {
    totals[event.event] += 1;
    const day = byDay[saoPauloDate(new Date(event.created_at))];
    if (day) day[COUNTER[event.event]] += 1;
    if (event.event === 'WRITTEN') byType[event.metadata.memory_type] = (byType[event.metadata.memory_type] ?? 0) + 1;
  }
  return { totals, by_day: byDay, by_type: byType, recent: inPeriod.slice(0, limit) };
}
