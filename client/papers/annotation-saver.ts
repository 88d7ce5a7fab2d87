// Saving a paper's annotations: the service takes the whole list, so two
// PATCHes in flight could land out of order and an older list would win. Here
// one save runs at a time and always sends the newest list; a failure is
// retried with growing waits while the stage is open, the stage shows an
// unsaved mark meanwhile, and closing makes one last try.
import type { UserAnnotation } from './paper-types';

export const RETRY_DELAYS_MS = [1000, 2000, 4000, 8000, 15_000, 30_000];

export interface SaverTimers {
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export interface AnnotationSaverOptions {
  save(list: UserAnnotation[]): Promise<void>;
  /** Told whenever the unsaved mark changes. */
  onUnsaved?(unsaved: boolean): void;
  timers?: SaverTimers;
  delays?: readonly number[];
}

export interface AnnotationSaver {
  /** The newest list to keep; sent now, or after the save in flight. */
  push(list: UserAnnotation[]): void;
  /** The list not yet confirmed by the service, or null when all is saved. */
  pending(): UserAnnotation[] | null;
  readonly unsaved: boolean;
  /** Stops retrying and makes one last try of what is not saved. */
  close(): Promise<void>;
}

const browserTimers: SaverTimers = {
  setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export function createAnnotationSaver({
  save,
  onUnsaved,
  timers = browserTimers,
  delays = RETRY_DELAYS_MS,
}: AnnotationSaverOptions): AnnotationSaver {
  let waiting: UserAnnotation[] | null = null;
  let sending: UserAnnotation[] | null = null;
  let flight: Promise<void> | null = null;
  let retry: unknown = null;
  let failures = 0;
  let closed = false;
  let unsaved = false;

  const mark = (next: boolean) => {
    if (unsaved === next) return;
    unsaved = next;
    onUnsaved?.(next);
  };

  const send = () => {
    if (flight || waiting === null) return;
    const list = waiting;
    waiting = null;
    sending = list;
    flight = save(list).then(
      () => {
        failures = 0;
        finish();
      },
      () => {
        // A newer list pushed meanwhile replaces this one; else this one is tried again.
        waiting ??= list;
        failures += 1;
        finish();
      },
    );
  };

  const finish = () => {
    flight = null;
    sending = null;
    if (waiting === null) return mark(false);
    if (closed) return;
    if (failures === 0) return send();
    const delay = delays[Math.min(failures, delays.length) - 1] ?? 0;
    retry = timers.setTimeout(() => {
      retry = null;
      send();
    }, delay);
  };

  return {
    push(list) {
      waiting = list;
      mark(true);
      if (closed) return;
      if (retry === null) send();
    },
    pending: () => waiting ?? sending,
    get unsaved() {
      return unsaved;
    },
    async close() {
      closed = true;
      if (retry !== null) timers.clearTimeout(retry);
      retry = null;
      if (flight) await flight;
      const list = waiting;
      if (list === null) return;
      waiting = null;
      await save(list).then(
        () => mark(false),
        () => {
          waiting ??= list;
        },
      );
    },
  };
}
