// The points history: what each day added up to, and how a log entry reads.
import type { ExpLogEntry } from '../game-types';

export const TIMELINE_DAYS = 14;
export const TIMELINE_ENTRIES = 10;

const amountOf = (entry: ExpLogEntry) =>
  typeof entry.amount === 'number' && Number.isFinite(entry.amount) ? entry.amount : 0;

/** The sum of `amount` per day (the first 10 characters of `created_at`), days ascending, the last `days` of them. */
export function dailyExpTotals(entries: readonly ExpLogEntry[], days = TIMELINE_DAYS): { day: string; sum: number }[] {
  const sums = new Map<string, number>();
  for (const entry of entries) {
    if (typeof entry.created_at !== 'string' || entry.created_at.length < 10) continue;
    const day = entry.created_at.slice(0, 10);
    sums.set(day, (sums.get(day) ?? 0) + amountOf(entry));
  }
  return [...sums]
    .sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))
    .slice(-days)
    .map(([day, sum]) => ({ day, sum }));
}

/** One line of the list under the chart. */
export function expEntryLine(entry: ExpLogEntry): { amount: string; gain: boolean; text: string; attributes: string } {
  const amount = amountOf(entry);
  const text = entry.source_detail || entry.source || '?';
  const gains =
    entry.attributes_affected && typeof entry.attributes_affected === 'object' ? entry.attributes_affected : {};
  return {
    amount: amount >= 0 ? `+${amount}` : String(amount),
    gain: amount >= 0,
    text,
    attributes: Object.entries(gains)
      .map(([code, gain]) => `${code}+${gain}`)
      .join(', '),
  };
}
