// The audit tab's figures: totals, the last days' bars, counts by type and
// the recent events with their labels. Pure.
import { isRecord, listOf, numberOr } from '../../core/api';
import type { ChipTone } from '../../core/ui';
import type { AuditEvent, DayCounts, MemoryAudit } from './memories-api';
import { typeCaption } from './memory-figures';

export const AUDIT_PERIODS = [
  { days: 1, label: 'último dia' },
  { days: 7, label: 'últimos 7 dias' },
  { days: 14, label: 'últimos 14 dias' },
  { days: 30, label: 'últimos 30 dias' },
] as const;

export const DEFAULT_PERIOD = 7;
export const RECENT_SHOWN = 50;

const count = (value: unknown) => Math.max(0, numberOr(value) ?? 0);

export function auditTotals(audit: MemoryAudit | null) {
  const totals = isRecord(audit?.totals) ? audit.totals : {};
  return {
    written: count(totals.WRITTEN),
    trivial: count(totals.BLOCKED_TRIVIAL),
    sensitive: count(totals.BLOCKED_SENSITIVE),
  };
}

export interface DayRow {
  date: string;
  /** The date without its year. */
  label: string;
  written: number;
  trivial: number;
  sensitive: number;
  total: number;
  /** Each count as a share (0..1) of the largest daily total shown. */
  shares: { written: number; trivial: number; sensitive: number };
}

/** "2030-05-10" → "10/05"; other keys as they are. */
function dayLabel(date: string): string {
  const match = /^\d{4}-(\d{2})-(\d{2})/.exec(date);
  return match ? `${match[2]}/${match[1]}` : date;
}

/** The last `period` dates of `by_day`, ascending, with bars scaled to the largest day shown (at least 1). */
export function dayRows(audit: MemoryAudit | null, period: number): DayRow[] {
  const byDay = isRecord(audit?.by_day) ? audit.by_day : {};
  const dates = Object.keys(byDay).sort().slice(-period);
  const rows = dates.map((date) => {
    const day: DayCounts = isRecord(byDay[date]) ? byDay[date] : {};
    const written = count(day.written);
    const trivial = count(day.blocked_trivial);
    const sensitive = count(day.blocked_sensitive);
    return { date, label: dayLabel(date), written, trivial, sensitive, total: written + trivial + sensitive };
  });
  const largest = Math.max(1, ...rows.map((row) => row.total));
  return rows.map((row) => ({
    ...row,
    shares: { written: row.written / largest, trivial: row.trivial / largest, sensitive: row.sensitive / largest },
  }));
}

/** `by_type` by count, largest first, with the type's caption (else the raw type). */
export function typeRows(audit: MemoryAudit | null): { type: string; caption: string; count: number }[] {
  const byType = isRecord(audit?.by_type) ? audit.by_type : {};
  return Object.entries(byType)
    .map(([type, value]) => {
      const caption = typeCaption(type);
      return { type, caption: caption === 'sem tipo' ? type : caption, count: count(value) };
    })
    .sort((a, b) => b.count - a.count);
}

export function recentEvents(audit: MemoryAudit | null): AuditEvent[] {
  return listOf<AuditEvent>(audit?.recent).slice(0, RECENT_SHOWN);
}

export function eventLabel(event: unknown): { text: string; tone: ChipTone } {
  if (event === 'WRITTEN') return { text: 'gravada', tone: 'ok' };
  if (event === 'BLOCKED_TRIVIAL') return { text: 'bloqueada (trivial)', tone: 'warn' };
  if (event === 'BLOCKED_SENSITIVE') return { text: 'bloqueada (segredo)', tone: 'bad' };
  return { text: typeof event === 'string' ? event : '', tone: 'plain' };
}
