// Idempotency keys for starts that must not run twice (a lesson generation, a
// tutoring question). A purpose ("lesson:<user>:<track>") keeps its key in
// memory and in the application storage until the job that key produced is
// known and has been seen finished, so a start resent after a lost answer, a
// page reload or a restart carries the same key and the service recognises
// the repeat. Purposes that belong to one account name its user id.
import { appStorage, type AppStorage } from '../storage';

export interface IdempotencyKeys {
  /** The purpose's key: the one kept, else a new one, kept at once. */
  keyFor(purpose: string): string;
  /** The start sent with the purpose's key answered with this job. */
  produced(purpose: string, jobId: string): void;
  /** The job was seen finished: forgets the key if it produced that job. True when forgotten. */
  finished(purpose: string, jobId: string): boolean;
  forget(purpose: string): void;
}

interface KeptKey {
  key: string;
  jobId?: string;
}

export interface IdempotencyKeyOptions {
  storage?: AppStorage;
  /** Where a purpose's key is stored. */
  storageKey?: (purpose: string) => string;
  newKey?: () => string;
}

export const IDEMPOTENCY_PREFIX = 'qv:idempotency:';

/** A random UUID; where there is no UUID generator, 32 hexadecimal digits from 16 random bytes. */
export function randomKey(
  source: Pick<Crypto, 'getRandomValues'> & Partial<Pick<Crypto, 'randomUUID'>> = crypto,
): string {
  if (typeof source.randomUUID === 'function') return source.randomUUID();
  const bytes = source.getRandomValues(new Uint8Array(16));
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

/** A stored entry: JSON {key, jobId} or, as written elsewhere, the key alone. */
function readKept(text: string | null): KeptKey | null {
  if (text === null || text === '') return null;
  try {
    const value: unknown = JSON.parse(text);
    if (typeof value === 'object' && value !== null) {
      const { key, jobId } = value as { key?: unknown; jobId?: unknown };
      if (typeof key !== 'string' || key === '') return null;
      return typeof jobId === 'string' ? { key, jobId } : { key };
    }
  } catch {
    // Not JSON: the key as plain text.
  }
  return /^[\w-]+$/.test(text) ? { key: text } : null;
}

export function createIdempotencyKeys({
  storage = appStorage,
  storageKey = (purpose) => IDEMPOTENCY_PREFIX + purpose,
  newKey = () => randomKey(),
}: IdempotencyKeyOptions = {}): IdempotencyKeys {
  const memory = new Map<string, KeptKey>();

  const kept = (purpose: string): KeptKey | null => {
    const held = memory.get(purpose);
    if (held) return held;
    const stored = readKept(storage.get(storageKey(purpose)));
    if (stored) memory.set(purpose, stored);
    return stored;
  };

  const keep = (purpose: string, entry: KeptKey) => {
    memory.set(purpose, entry);
    // A full or blocked storage still leaves the key in memory for this visit.
    storage.set(storageKey(purpose), JSON.stringify(entry));
  };

  const forget = (purpose: string) => {
    memory.delete(purpose);
    storage.remove(storageKey(purpose));
  };

  return {
    keyFor(purpose) {
      const entry = kept(purpose);
      if (entry) return entry.key;
      const key = newKey();
      keep(purpose, { key });
      return key;
    },
    produced(purpose, jobId) {
      const entry = kept(purpose);
      if (entry && entry.jobId !== jobId) keep(purpose, { key: entry.key, jobId });
    },
    finished(purpose, jobId) {
      const entry = kept(purpose);
      if (!entry || entry.jobId !== jobId) return false;
      forget(purpose);
      return true;
    },
    forget,
  };
}

/** The window's keys, in the application storage. */
export const idempotencyKeys: IdempotencyKeys = createIdempotencyKeys();
