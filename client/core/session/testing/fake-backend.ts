// A session vault for tests whose every call waits until the test settles it,
// so that overlapping operations can be finished in any chosen order.
import type { Session } from '../session';
import type { SessionBackend } from '../session-store';

type Operation = 'read' | 'save' | 'forget';

export interface PendingCall {
  operation: Operation;
  session?: Session;
  resolve(value?: Session | null): void;
  reject(error: Error): void;
}

export interface FakeBackend extends SessionBackend {
  /** Calls that reached the vault and are not settled yet, oldest first. */
  readonly pending: PendingCall[];
  /** Every call that reached the vault, in order. */
  readonly log: Operation[];
  /** Settles the oldest pending call, which must be `operation`. */
  settle(operation: Operation, value?: Session | null): Promise<void>;
  fail(operation: Operation, message: string): Promise<void>;
}

/** Lets queued promise callbacks run. */
export const flush = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

export function createFakeBackend(): FakeBackend {
  const pending: PendingCall[] = [];
  const log: Operation[] = [];

  const call = <T>(operation: Operation, session?: Session) =>
    new Promise<T>((resolve, reject) => {
      log.push(operation);
      pending.push({ operation, session, resolve: resolve as (value?: Session | null) => void, reject });
    });

  const take = async (operation: Operation): Promise<PendingCall> => {
    await flush();
    const next = pending.shift();
    if (!next) throw new Error(`no pending vault call (wanted ${operation})`);
    if (next.operation !== operation) throw new Error(`the vault's next call is ${next.operation}, not ${operation}`);
    return next;
  };

  return {
    pending,
    log,
    read: () => call<Session | null>('read'),
    save: (session) => call<undefined>('save', session),
    forget: () => call<undefined>('forget'),
    async settle(operation, value = null) {
      (await take(operation)).resolve(operation === 'read' ? value : undefined);
      await flush();
    },
    async fail(operation, message) {
      (await take(operation)).reject(new Error(message));
      await flush();
    },
  };
}
