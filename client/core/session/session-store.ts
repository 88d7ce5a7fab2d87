// Keeps the current session and its persisted copy in step. The vault commands
// may take long and the host does not order them, so every operation is queued
// behind the previous one; the sequence counter decides whether a finished
// operation still speaks for the newest state.
import type { Session } from './session';

/** Where the session is persisted. */
export interface SessionBackend {
  /** The stored session, none, or an error (unreachable store, invalid content). */
  read(): Promise<Session | null>;
  save(session: Session): Promise<void>;
  forget(): Promise<void>;
}

export interface SessionStore {
  /** The current value; never waits. */
  current(): Session | null;
  /** Reads the stored session; a read overtaken by a save or forget leaves the newer value. */
  restore(): Promise<Session | null>;
  /** Persists `session` and makes it current; none when a newer save or forget overtook it. */
  save(session: Session): Promise<Session | null>;
  /** Drops the current value at once; settles when the stored copy is removed. */
  forget(): Promise<void>;
}

export function createSessionStore(backend: SessionBackend): SessionStore {
  let current: Session | null = null;
  // Only grows during the window's life.
  let sequence = 0;
  let tail: Promise<unknown> = Promise.resolve();

  /** Runs `operation` after every earlier one has settled; a failure does not stop the next. */
  const enqueue = <T>(operation: () => Promise<T>): Promise<T> => {
    const run = tail.then(operation, operation);
    tail = run.catch(() => undefined);
    return run;
  };

  return {
    current: () => current,

    async restore() {
      const seen = sequence;
      try {
        const value = await enqueue(() => backend.read());
        if (sequence === seen) current = value;
      } catch (error) {
        // A newer save or forget decided the state; this read's failure no longer matters.
        if (sequence === seen) throw error;
      }
      return current;
    },

    async save(session) {
      const mine = ++sequence;
      await enqueue(() => backend.save(session));
      if (sequence !== mine) return null;
      current = session;
      return session;
    },

    forget() {
      sequence++;
      current = null;
      return enqueue(() => backend.forget());
    },
  };
}
