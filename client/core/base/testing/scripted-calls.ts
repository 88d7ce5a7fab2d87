// Answers a test gives call by call, for the fakes of feature api modules: each
// call is named ("list", "quests w-1"); it answers at once when the test fixed
// an answer for its name or its kind (the first word), else it waits until the
// test settles it.

type Waiting = { name: string; resolve(value: unknown): void; reject(error: unknown): void };

export interface ScriptedCalls {
  /** A call named `name` (sending `body`): the fixed answer, or a promise the test settles. */
  call<T>(name: string, body?: unknown): Promise<T>;
  /** Every call's name, in order. */
  calls: string[];
  /** What each call sent, in the order of `calls`. */
  sent: unknown[];
  /** Every later call named `name` (or of that kind) answers at once; a throw rejects. */
  always(name: string, value: () => unknown): void;
  /** Drops the fixed answer for `name`. */
  forget(name: string): void;
  /** Whether a call named `name` waits for its answer. */
  isWaiting(name: string): boolean;
  /** Settles the oldest waiting call named `name` (the newest with `newest`). */
  settle(name: string, value: unknown, failed?: boolean, newest?: boolean): void;
}

export function scriptedCalls(): ScriptedCalls {
  const calls: string[] = [];
  const sent: unknown[] = [];
  const waiting: Waiting[] = [];
  const fixed = new Map<string, () => unknown>();

  return {
    calls,
    sent,
    call<T>(name: string, body?: unknown): Promise<T> {
      calls.push(name);
      sent.push(body);
      const answer = fixed.get(name) ?? fixed.get(name.split(' ')[0] as string);
      if (answer) {
        try {
          return Promise.resolve(answer() as T);
        } catch (error) {
          return Promise.reject(error);
        }
      }
      return new Promise<T>((resolve, reject) =>
        waiting.push({ name, resolve: resolve as (value: unknown) => void, reject }),
      );
    },
    always(name, value) {
      fixed.set(name, value);
    },
    forget(name) {
      fixed.delete(name);
    },
    isWaiting: (name) => waiting.some((entry) => entry.name === name),
    settle(name, value, failed = false, newest = false) {
      const index = newest
        ? waiting.findLastIndex((entry) => entry.name === name)
        : waiting.findIndex((entry) => entry.name === name);
      if (index < 0)
        throw new Error(`no waiting call ${name}; waiting: ${waiting.map((entry) => entry.name).join(', ')}`);
      const [entry] = waiting.splice(index, 1) as [Waiting];
      if (failed) entry.reject(value);
      else entry.resolve(value);
    },
  };
}
