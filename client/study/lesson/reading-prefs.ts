// The reading preferences of the lesson view, kept under "estudo-leitura":
// text size (zoom 0.9–1.5), serif face, sepia filter. What is stored is read
// defensively: a zoom outside the range is clamped, flags become booleans and
// anything else is ignored, so a damaged entry never breaks the reading.
import { appStorage, storeWithEviction, type AppStorage } from '../../core/storage';

export const READING_KEY = 'estudo-leitura';
export const MIN_ZOOM = 0.9;
export const MAX_ZOOM = 1.5;

export interface ReadingPrefs {
  zoom: number;
  serif: boolean;
  sepia: boolean;
}

export const DEFAULT_READING: ReadingPrefs = { zoom: 1.15, serif: true, sepia: false };

const round2 = (value: number) => Math.round(value * 100) / 100;
export const clampZoom = (zoom: number): number => round2(Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom)));

/** A flag as stored: booleans as they are, "true"/"false" and 1/0 as such; anything else is no value. */
function flag(value: unknown): boolean | undefined {
  if (typeof value === 'boolean') return value;
  if (value === 'true' || value === 1) return true;
  if (value === 'false' || value === 0) return false;
  return undefined;
}

export function readReadingPrefs(storage: AppStorage = appStorage): ReadingPrefs {
  let stored: unknown;
  try {
    stored = JSON.parse(storage.get(READING_KEY) ?? 'null');
  } catch {
    return DEFAULT_READING;
  }
  if (typeof stored !== 'object' || stored === null || Array.isArray(stored)) return DEFAULT_READING;
  const { zoom, serif, sepia } = stored as Record<string, unknown>;
  const number = typeof zoom === 'string' ? Number(zoom) : zoom;
  return {
    zoom: typeof number === 'number' && Number.isFinite(number) ? clampZoom(number) : DEFAULT_READING.zoom,
    serif: flag(serif) ?? DEFAULT_READING.serif,
    sepia: flag(sepia) ?? DEFAULT_READING.sepia,
  };
}

/** Writes the preferences at once; a refused write keeps them in memory for this visit. */
export function saveReadingPrefs(prefs: ReadingPrefs, storage: AppStorage = appStorage): void {
  storeWithEviction(READING_KEY, JSON.stringify(prefs), { feature: 'study-reading', storage });
}

export const zoomedIn = (prefs: ReadingPrefs): ReadingPrefs => ({ ...prefs, zoom: clampZoom(prefs.zoom + 0.1) });
export const zoomedOut = (prefs: ReadingPrefs): ReadingPrefs => ({ ...prefs, zoom: clampZoom(prefs.zoom - 0.1) });
