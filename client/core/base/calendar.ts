// Dates as the user's calendar has them: the device's local day, never UTC's
// (after 21:00 in Brazil, UTC is already tomorrow).

export const twoDigits = (value: number): string => String(value).padStart(2, '0');

/** "2026-12-16": the local calendar date of `at`. */
export function localDateKey(at: Date = new Date()): string {
  return `${at.getFullYear()}-${twoDigits(at.getMonth() + 1)}-${twoDigits(at.getDate())}`;
}

/** "16/12": the local day and month of a timestamp; null when it is not a date. */
export function dayMonth(value: string | number | Date | null | undefined): string | null {
  if (value === null || value === undefined || value === '') return null;
  const at = new Date(value);
  if (Number.isNaN(at.getTime())) return null;
  return `${twoDigits(at.getDate())}/${twoDigits(at.getMonth() + 1)}`;
}

/** "09:05": the local hours and minutes of a timestamp; null when it is not a date. */
export function hourMinute(value: string | number | Date | null | undefined): string | null {
  if (value === null || value === undefined || value === '') return null;
  const at = new Date(value);
  if (Number.isNaN(at.getTime())) return null;
  return `${twoDigits(at.getHours())}:${twoDigits(at.getMinutes())}`;
}
