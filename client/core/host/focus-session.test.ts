// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { createAppStorage, createMemoryStorage } from '../storage';
import {
  cardDisplayName,
  readCardName,
  clockText,
  FOCUS_SESSION_KEY,
  focusTimes,
  parseFocusSession,
  readFocusSession,
  type FocusSession,
} from './focus-session';

const START = 1_700_000_000_000;
const session = (plannedMinutes: number): FocusSession => ({
  cardId: 'c-1',
  cardName: 'Revisar PR',
  plannedMinutes,
  startedAt: START,
  url: '',
});

describe('reading the session record', () => {
  it.each<[string, string | null, Partial<FocusSession> | null]>([
    ['no record', null, null],
    ['unreadable JSON', '{"cardId":', null],
    ['JSON that is not an object', '["c-1"]', null],
    ['a record without cardId', `{"startedAt":${START},"plannedMinutes":20}`, null],
    ['a record with an empty cardId', `{"cardId":"","startedAt":${START}}`, null],
    ['a record without startedAt', '{"cardId":"c-1","plannedMinutes":20}', null],
    ['a startedAt that is text', '{"cardId":"c-1","startedAt":"ontem"}', null],
    [
      'a full record',
      `{"cardId":"c-1","cardName":"(3) Revisar PR [25min]","plannedMinutes":20,"startedAt":${START},"url":"https://x.org"}`,
      { cardId: 'c-1', cardName: '(3) Revisar PR [25min]', plannedMinutes: 20, startedAt: START, url: 'https://x.org' },
    ],
    [
      'a record missing the optional fields',
      `{"cardId":"c-1","startedAt":${START}}`,
      { cardId: 'c-1', cardName: '', plannedMinutes: 0, startedAt: START, url: '' },
    ],
  ])('%s', (_case, text, expected) => {
    expect(parseFocusSession(text)).toEqual(expected);
  });

  it('reads the record from the application storage key', () => {
    const backing = createMemoryStorage();
    const storage = createAppStorage(() => backing);
    expect(readFocusSession(storage)).toBeNull();
    backing.setItem(FOCUS_SESSION_KEY, JSON.stringify(session(10)));
    expect(readFocusSession(storage)).toEqual(session(10));
  });
});

describe('clock and progress', () => {
  it.each<[string, FocusSession | null, number, { clock: string; progress: number; expired: boolean }]>([
    ['just started', session(20), 0, { clock: '20:00', progress: 0, expired: false }],
    ['a clock running slightly behind the start', session(20), -3_000, { clock: '20:00', progress: 0, expired: false }],
    [
      'part-way, a fraction of a second dropped',
      session(20),
      61_900,
      { clock: '18:59', progress: (61 / 1200) * 100, expired: false },
    ],
    ['half-way', session(10), 300_000, { clock: '05:00', progress: 50, expired: false }],
    ['one second left', session(5), 299_000, { clock: '00:01', progress: (299 / 300) * 100, expired: false }],
    ['exactly at the end', session(5), 300_000, { clock: '+00:00', progress: 100, expired: true }],
    ['five seconds over', session(5), 305_000, { clock: '+00:05', progress: 100, expired: true }],
    [
      'long over: minutes beyond 59',
      session(5),
      (5 + 75) * 60_000 + 7_000,
      { clock: '+75:07', progress: 100, expired: true },
    ],
    ['no planned time', session(0), 10_000, { clock: '+00:10', progress: 0, expired: true }],
    ['no session', null, 10_000, { clock: '00:00', progress: 0, expired: false }],
  ])('%s', (_case, focus, sinceStart, expected) => {
    const { clock, progress, expired } = focusTimes(focus, START + sinceStart);
    expect({ clock, progress, expired }).toEqual(expected);
  });

  it.each([
    [0, '00:00'],
    [59, '00:59'],
    [60, '01:00'],
    [3599, '59:59'],
    [6000, '100:00'],
  ])('clockText(%d) = %s', (seconds, text) => {
    expect(clockText(seconds)).toBe(text);
  });
});

describe('card name marks', () => {
  it.each<[string, string, number | null]>([
    ['Revisar PR', 'Revisar PR', null],
    ['(3) Revisar PR', 'Revisar PR', 3],
    ['(12)Revisar PR', 'Revisar PR', 12],
    ['Revisar PR [25min]', 'Revisar PR', null],
    // A blank after "[" is not a time mark.
    ['(2)  Revisar PR  [ 25min] ', 'Revisar PR  [ 25min]', 2],
    ['(2) Revisar PR [25 MIN]  ', 'Revisar PR', 2],
    ['Revisar (3) PR [25min] amanhã', 'Revisar (3) PR [25min] amanhã', null],
    ['  (a) Revisar  ', '(a) Revisar', null],
    [' (5) Revisar', '(5) Revisar', null],
  ])('%s → %s, difficulty %s', (name, shown, difficulty) => {
    expect(readCardName(name)).toEqual({ display: shown, difficulty });
    expect(cardDisplayName(name)).toBe(shown);
  });

  it('reads a long name of blanks without backtracking', () => {
    const name = `(1) x${' '.repeat(100_000)}y`;
    const started = performance.now();
    expect(readCardName(name).difficulty).toBe(1);
    expect(performance.now() - started).toBeLessThan(50);
  });
});
