// The running focus session as the main window stores it and the focus window reads
// it, plus the time arithmetic both show. No React here: pure reading and counting.
import { twoDigits } from '../base/calendar';
import { appStorage, type AppStorage } from '../storage';

/** Application storage key of the running focus session (JSON; absent when none runs). */
export const FOCUS_SESSION_KEY = 'cacada_ativa_v1';

export interface FocusSession {
  cardId: string;
  /** The card's name as received, marks included; see `cardDisplayName`. */
  cardName: string;
  plannedMinutes: number;
  /** Epoch milliseconds. */
  startedAt: number;
  /** First web link of the card's description, or empty. */
  url: string;
}

/** The stored text as a session; unreadable JSON or a record without card or start means none. */
export function parseFocusSession(text: string | null): FocusSession | null {
  if (text === null) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const record = value as Record<string, unknown>;
  const { cardId, startedAt, plannedMinutes, cardName, url } = record;
  if (typeof cardId !== 'string' || cardId === '') return null;
  if (typeof startedAt !== 'number' || !Number.isFinite(startedAt)) return null;
  return {
    cardId,
    cardName: typeof cardName === 'string' ? cardName : '',
    plannedMinutes: typeof plannedMinutes === 'number' && plannedMinutes > 0 ? plannedMinutes : 0,
    startedAt,
    url: typeof url === 'string' ? url : '',
  };
}

export function readFocusSession(storage: Pick<AppStorage, 'get'> = appStorage): FocusSession | null {
  return parseFocusSession(storage.get(FOCUS_SESSION_KEY));
}

/** Epoch milliseconds at which the planned time ends. */
export function focusDeadline(session: Pick<FocusSession, 'startedAt' | 'plannedMinutes'>): number {
  return session.startedAt + session.plannedMinutes * 60_000;
}

/** "mm:ss"; the minutes are not limited to two digits (75 minutes is "75:00"). */
export function clockText(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  return `${twoDigits(Math.floor(whole / 60))}:${twoDigits(whole % 60)}`;
}

export interface FocusTimes {
  elapsedSeconds: number;
  plannedSeconds: number;
  remainingSeconds: number;
  expired: boolean;
  /** Time left, or "+" and the time past the planned end once expired. */
  clock: string;
  /** Share of the planned time elapsed, 0 to 100. */
  progress: number;
}

export function focusTimes(session: FocusSession | null, now: number): FocusTimes {
  const elapsedSeconds = session ? Math.max(0, Math.floor((now - session.startedAt) / 1000)) : 0;
  const plannedSeconds = session ? session.plannedMinutes * 60 : 0;
  const remainingSeconds = Math.max(0, plannedSeconds - elapsedSeconds);
  const expired = session !== null && remainingSeconds === 0;
  return {
    elapsedSeconds,
    plannedSeconds,
    remainingSeconds,
    expired,
    clock: expired ? `+${clockText(elapsedSeconds - plannedSeconds)}` : clockText(remainingSeconds),
    progress: plannedSeconds > 0 ? Math.min(100, (elapsedSeconds / plannedSeconds) * 100) : 0,
  };
}

const DIFFICULTY_MARK = /^\((\d+)\)\s*/;
// Matched on the right-trimmed name, so only a "[" can start a match.
const TIME_MARK = /\[\d+\s*min\]$/i;

export interface CardName {
  /** The name without its marks, trimmed. */
  display: string;
  /** N of a leading "(N)" difficulty mark, else null. */
  difficulty: number | null;
}

/** A card's name read for display: a leading "(N)" is its difficulty; it and a trailing "[N min]" are dropped. */
export function readCardName(name: string): CardName {
  const difficulty = DIFFICULTY_MARK.exec(name);
  const display = name.replace(DIFFICULTY_MARK, '').trimEnd().replace(TIME_MARK, '').trim();
  return { display, difficulty: difficulty ? Number(difficulty[1]) : null };
}

/** A card's name without its leading "(N)" difficulty mark and trailing "[N min]" time mark. */
export function cardDisplayName(name: string): string {
  return readCardName(name).display;
}
