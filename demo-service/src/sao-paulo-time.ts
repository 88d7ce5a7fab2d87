// Calendar days as the board's users live them: in America/Sao_Paulo. A due
// set as a date means the end of that day there, and "this week" starts on
// Monday there. The zone's offset is read from the runtime's time zone data,
// so dates from the years with summer time come out right too.

const ZONE = 'America/Sao_Paulo';
const fieldsInZone = new Intl.DateTimeFormat('en-US', {
  timeZone: ZONE,
  hourCycle: 'h23',
  year: 'numeric',
  month: '2-digit',
  day: '2-digit',
  hour: '2-digit',
  minute: '2-digit',
  second: '2-digit',
});

interface LocalFields {
  year: number;
  month: number;
  day: number;
  hour: number;
  minute: number;
  second: number;
}

function localFields(moment: number): LocalFields {
  const parts = fieldsInZone.formatToParts(new Date(moment));
  const field = (type: Intl.DateTimeFormatPartTypes) => Number(parts.find((part) => part.type === type)?.value);
  return {
    year: field('year'),
    month: field('month'),
    day: field('day'),
    hour: field('hour'),
    minute: field('minute'),
    second: field('second'),
  };
}

/** How far the zone's wall clock runs ahead of UTC at `moment` (negative in Brazil). */
function offsetAt(moment: number): number {
  const local = localFields(moment);
  const wall = Date.UTC(local.year, local.month - 1, local.day, local.hour, local.minute, local.second);
  return wall - Math.floor(moment / 1000) * 1000;
}

/** The moment the zone's wall clock shows the given local time (day may overflow the month). */
function fromLocal(year: number, month: number, day: number, hour: number, minute: number): number {
  const wall = Date.UTC(year, month - 1, day, hour, minute);
  // Twice: the first guess may sit on the other side of an offset change.
  const first = wall - offsetAt(wall);
  return wall - offsetAt(first);
}

/** The local calendar date (YYYY-MM-DD) of a moment. */
export function saoPauloDate(moment: Date): string {
  const { year, month, day } = localFields(moment.getTime());
  return `${String(year).padStart(4, '0')}-${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}`;
}

/** 23:59 local time of a calendar date written YYYY-MM-DD, as an ISO time. */
export function endOfSaoPauloDay(date: string): string {
  const [year, month, day] = date.split('-').map(Number) as [number, number, number];
  return new Date(fromLocal(year, month, day, 23, 59)).toISOString();
}

/** Monday 00:00 local time of the week holding `now`. */
export function saoPauloWeekStart(now: Date): Date {
  const { year, month, day } = localFields(now.getTime());
  const weekday = new Date(Date.UTC(year, month - 1, day)).getUTCDay();
  const sinceMonday = (weekday + 6) % 7;
  return new Date(fromLocal(year, month, day - sinceMonday, 0, 0));
}
