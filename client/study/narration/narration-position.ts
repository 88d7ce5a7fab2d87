// Where the user stopped in a prepared narration, kept per account, lesson and
// operation under "qv:lesson-audio:{user}:{lesson}:{operation}": a newly
// prepared narration never reuses an older one's place. What is stored is read
// defensively: a part that no longer exists or a speed outside the choices is
// ignored.
import { appStorage, storeWithEviction, type AppStorage } from '../../core/storage';

export const SPEEDS = [0.75, 1, 1.25, 1.5, 2] as const;
/** A position is written at most this often while playing (always on pause and at a part's end). */
export const SAVE_EVERY_MS = 5000;

export interface SavedPosition {
  part: number;
  seconds: number;
  rate: number | null;
}

export const positionKey = (userId: string, lessonId: string | number, operationId: string): string =>
  `qv:lesson-audio:${userId}:${String(lessonId)}:${operationId}`;

export function readPosition(key: string, parts: number, storage: AppStorage = appStorage): SavedPosition | null {
  let stored: unknown;
  try {
    stored = JSON.parse(storage.get(key) ?? 'null');
  } catch {
    return null;
  }
  if (typeof stored !== 'object' || stored === null) return null;
  const { part, seconds, rate } = stored as Record<string, unknown>;
  if (typeof part !== 'number' || !Number.isInteger(part) || part < 0 || part >= parts) return null;
  return {
    part,
    seconds: typeof seconds === 'number' && Number.isFinite(seconds) ? seconds : 0,
    rate: SPEEDS.includes(rate as (typeof SPEEDS)[number]) ? (rate as number) : null,
  };
}

export function savePosition(key: string, position: SavedPosition, storage: AppStorage = appStorage): void {
  storeWithEviction(key, JSON.stringify(position), { feature: 'study-narration', storage });
}

/**
 * Where to seek for a saved time: at most one second before the end, so a
 * time past the end still plays something; with no usable length (under a
 * second, Infinity, NaN) only the lower bound holds.
 */
export function seekTarget(seconds: number, duration: number): number {
  const from = Math.max(0, seconds);
  if (!Number.isFinite(duration) || duration < 1) return from;
  return Math.min(from, duration - 1);
}
