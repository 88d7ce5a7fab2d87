// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { dayMonth, hourMinute, localDateKey } from './calendar';

// Tests run in America/Sao_Paulo (UTC−3).
describe('local calendar', () => {
  it.each([
    ['late evening, already tomorrow in UTC', '2026-12-16T23:30:00-03:00', '2026-12-16'],
    ['just after midnight', '2026-12-17T00:00:01-03:00', '2026-12-17'],
    ['a single-digit month and day', '2026-03-05T12:00:00-03:00', '2026-03-05'],
  ])('dates %s by the local day', (_case, at, key) => {
    expect(localDateKey(new Date(at))).toBe(key);
  });

  it.each<[string | null | undefined, string | null, string | null]>([
    ['2026-12-17T01:30:00Z', '16/12', '22:30'],
    ['2026-01-05T09:05:00-03:00', '05/01', '09:05'],
    ['não é data', null, null],
    ['', null, null],
    [null, null, null],
    [undefined, null, null],
  ])('%s is %s at %s', (value, day, time) => {
    expect(dayMonth(value)).toBe(day);
    expect(hourMinute(value)).toBe(time);
  });
});
