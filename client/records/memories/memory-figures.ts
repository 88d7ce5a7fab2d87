// What the "Sobre você" page derives from the profile map and the memories:
// captions, areas, counts, names and dates. Pure, so each rule is tested alone.
import { listOf } from '../../core/api';
import type { MemoryRecord, ProfileClaim, ProfileEvidence, ProfileHistoryEntry, ProfileMap } from './memories-api';

export type AreaId = 'preferences' | 'goals' | 'learning' | 'interests';

export interface MapArea {
  id: AreaId;
  label: string;
  /** Centre on the 600 × 420 drawing. */
  x: number;
  y: number;
}

export const MAP_AREAS: readonly MapArea[] = [
  { id: 'preferences', label: 'Seu jeito de aprender', x: 130, y: 100 },
  { id: 'goals', label: 'Para onde você vai', x: 470, y: 100 },
  { id: 'learning', label: 'O que está construindo', x: 470, y: 310 },
  { id: 'interests', label: 'Seus interesses', x: 130, y: 310 },
];

export const areaLabel = (id: AreaId) => MAP_AREAS.find((area) => area.id === id)?.label ?? '';

const KIND_CAPTIONS: Record<string, string> = {
  conversation: 'Memória de conversa',
  preference: 'Preferência registrada',
  directive: 'Orientação sua',
  study_track: 'Trilha de estudo',
  observed_learning: 'Evidência de exercícios',
  study_doubt: 'Dúvida registrada',
  reflection: 'Interpretação anterior',
  daily_review: 'Revisão do dia',
  card_completion: 'Tarefa concluída',
};

export function kindCaption(kind: unknown): string {
  return (typeof kind === 'string' && Object.hasOwn(KIND_CAPTIONS, kind) && KIND_CAPTIONS[kind]) || 'Registro';
}

const TYPE_CAPTIONS: Record<string, string> = {
  conversation: 'conversa',
  daily_review: 'review diária',
  card_completion: 'tarefa completo',
  paper_feedback: 'feedback paper',
  preference: 'preferência',
  reflection: 'reflexão',
  directive: 'diretriz',
  study_doubt: 'dúvida de estudo',
};

export function typeCaption(type: string): string {
  return (Object.hasOwn(TYPE_CAPTIONS, type) && TYPE_CAPTIONS[type]) || 'sem tipo';
}

/** The memory's type: `memory_type`, else `type`, else "unknown", in lower case. */
export function memoryType(record: MemoryRecord): string {
  const metadata = record.metadata ?? {};
  const pick = (value: unknown) => (typeof value === 'string' && value !== '' ? value : null);
  return (pick(metadata.memory_type) ?? pick(metadata.type) ?? 'unknown').toLowerCase();
}

export const idText = (value: unknown): string | null =>
  typeof value === 'string' && value !== '' ? value : typeof value === 'number' ? String(value) : null;

export const textOf = (value: unknown): string => (typeof value === 'string' ? value : '');

export const evidenceOf = (map: ProfileMap | null): ProfileEvidence[] => listOf<ProfileEvidence>(map?.evidence);
export const claimsOf = (value: unknown): ProfileClaim[] => listOf<ProfileClaim>(value);
export const historyOf = (map: ProfileMap | null): ProfileHistoryEntry[] => listOf<ProfileHistoryEntry>(map?.history);

export function evidenceIds(claim: ProfileClaim): string[] {
  return Array.isArray(claim.evidence_ids) ? claim.evidence_ids.flatMap((id) => idText(id) ?? []) : [];
}

/** Evidence per area in one pass; "journey" and unknown groups count for no area. */
export function areaCounts(evidence: readonly ProfileEvidence[]): Record<AreaId, number> {
  const counts: Record<AreaId, number> = { preferences: 0, goals: 0, learning: 0, interests: 0 };
  for (const entry of evidence) {
    const group = entry.group;
    if (group === 'preferences' || group === 'goals' || group === 'learning' || group === 'interests')
      counts[group] += 1;
  }
  return counts;
}

/** The first area, in map order, with evidence; else "preferences". */
export function firstAreaWithEvidence(evidence: readonly ProfileEvidence[]): AreaId {
  const counts = areaCounts(evidence);
  return MAP_AREAS.find((area) => counts[area.id] > 0)?.id ?? 'preferences';
}

/** The area that shows an entry: its group, "journey" (and anything else) under "interests". */
export function areaOfEntry(entry: ProfileEvidence): AreaId {
  const group = entry.group;
  return group === 'preferences' || group === 'goals' || group === 'learning' ? group : 'interests';
}

export function firstName(name: unknown): string {
  return textOf(name).trim().split(/\s+/)[0] ?? '';
}

/** The hub's name: the first name when it fits in 14 characters, else "Você". */
export function hubName(name: unknown): string {
  const first = firstName(name);
  return first !== '' && first.length <= 14 ? first : 'Você';
}

const readDate = (iso: unknown): Date | null => {
  if (typeof iso !== 'string' || iso === '') return null;
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? null : date;
};

const longFormat = new Intl.DateTimeFormat('pt-BR', { day: 'numeric', month: 'long' });
const shortFormat = new Intl.DateTimeFormat('pt-BR', { day: '2-digit', month: 'short' });
const dateTimeFormat = new Intl.DateTimeFormat('pt-BR', { dateStyle: 'short', timeStyle: 'short' });

/** Day and full month name; a missing or unreadable date reads "Registro sem data". */
export function longDate(iso: unknown): string {
  const date = readDate(iso);
  return date ? longFormat.format(date) : 'Registro sem data';
}

export function localDateTime(iso: unknown): string {
  const date = readDate(iso);
  return date ? dateTimeFormat.format(date) : '';
}

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

/** How long ago a memory changed, from `updated_at`, else `created_at`; nothing for an unreadable date. */
export function relativeTime(record: Pick<MemoryRecord, 'updated_at' | 'created_at'>, now: number): string {
  const date = readDate(record.updated_at) ?? readDate(record.created_at);
  if (!date) return '';
  const ago = Math.max(0, now - date.getTime());
  if (ago < MINUTE) return 'agora';
  if (ago < HOUR) return `há ${Math.floor(ago / MINUTE)}min`;
  if (ago < DAY) return `há ${Math.floor(ago / HOUR)}h`;
  const days = Math.floor(ago / DAY);
  if (days === 1) return 'ontem';
  if (days < 7) return `há ${days} dias`;
  if (days < 35) return `há ${Math.floor(days / 7)} sem`;
  return shortFormat.format(date);
}

export interface TypeChip {
  type: string;
  caption: string;
  count: number;
}

/** One chip per type present, sorted by type name, with its count. */
export function typeChips(records: readonly MemoryRecord[]): TypeChip[] {
  const counts = new Map<string, number>();
  for (const record of records) {
    const type = memoryType(record);
    counts.set(type, (counts.get(type) ?? 0) + 1);
  }
  return [...counts]
    .sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))
    .map(([type, count]) => ({ type, caption: typeCaption(type), count }));
}

const timeOf = (iso: unknown) => readDate(iso)?.getTime() ?? Number.NEGATIVE_INFINITY;

/** The journey: entries of group "journey" or kind "study_track", newest first, 40 at most. */
export function journeyTimeline(evidence: readonly ProfileEvidence[]): ProfileEvidence[] {
  return evidence
    .filter((entry) => entry.group === 'journey' || entry.kind === 'study_track')
    .map((entry) => ({ entry, at: timeOf(entry.created_at) }))
    .sort((a, b) => b.at - a.at)
    .slice(0, 40)
    .map(({ entry }) => entry);
}

/** Entries of an area, up to 30. */
export function areaEntries(evidence: readonly ProfileEvidence[], area: AreaId): ProfileEvidence[] {
  const shown: ProfileEvidence[] = [];
  for (const entry of evidence) {
    if (entry.group === area) shown.push(entry);
    if (shown.length === 30) break;
  }
  return shown;
}
