// The lesson's day as its users live it: in São Paulo, whatever the computer's zone.
const saoPaulo = new Intl.DateTimeFormat('en-CA', {
  timeZone: 'America/Sao_Paulo',
  year: 'numeric',
  month: '2-digit',
  day: '2-digit',
});

/** Today in São Paulo as year-month-day. */
export const saoPauloToday = (now: Date = new Date()): string => saoPaulo.format(now);

/** Overdue: dated before São Paulo's today (as text; a missing date is never overdue). */
export const isOverdue = (lessonDate: string | null | undefined, now: Date = new Date()): boolean =>
  typeof lessonDate === 'string' && lessonDate !== '' && lessonDate < saoPauloToday(now);

/** "dd/mm" from a year-month-day text; null for anything else. */
export function dayMonthOf(lessonDate: string | null | undefined): string | null {
  const match = /^\d{4}-(\d{2})-(\d{2})/.exec(lessonDate ?? '');
  return match ? `${match[2]}/${match[1]}` : null;
}
