// Numbers and moments as a Brazilian reader writes them.

const NUMBER = new Intl.NumberFormat('pt-BR', { maximumFractionDigits: 2 });

// The moment is shown as written: the formatter works in UTC on a UTC date, so
// no time zone moves the clock.
const DAY_MONTH_TIME = new Intl.DateTimeFormat('pt-BR', {
  day: '2-digit',
  month: '2-digit',
  hour: '2-digit',
  minute: '2-digit',
  hourCycle: 'h23',
  timeZone: 'UTC',
});

/** 1200 → "1.200", 3.5 → "3,5". */
export function formatNumber(value: number): string {
  return NUMBER.format(value);
}

export interface WrittenMoment {
  year: number;
  month: number;
  day: number;
  hour: number;
  minute: number;
}

function isRealMoment(date: Date, moment: WrittenMoment): boolean {
  return (
    date.getUTCFullYear() === moment.year &&
    date.getUTCMonth() === moment.month - 1 &&
    date.getUTCDate() === moment.day &&
    date.getUTCHours() === moment.hour &&
    date.getUTCMinutes() === moment.minute
  );
}

const twoDigits = (value: number) => String(value).padStart(2, '0');

/** "01/03 09:30". A moment that is not on the calendar (30 February) keeps its written digits. */
export function formatDayMonthTime(moment: WrittenMoment): string {
  const date = new Date(Date.UTC(moment.year, moment.month - 1, moment.day, moment.hour, moment.minute));
  if (!isRealMoment(date, moment)) {
    return `${twoDigits(moment.day)}/${twoDigits(moment.month)} ${twoDigits(moment.hour)}:${twoDigits(moment.minute)}`;
  }
  const parts = DAY_MONTH_TIME.formatToParts(date);
  const part = (type: Intl.DateTimeFormatPartTypes) => parts.find((piece) => piece.type === type)?.value ?? '';
  return `${part('day')}/${part('month')} ${part('hour')}:${part('minute')}`;
}
