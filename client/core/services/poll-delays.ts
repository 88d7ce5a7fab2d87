// How long a poll loop waits before its next poll. A policy sees the last
// answer and the count of failed polls in a row, so each job can say its own
// pace: a fixed period, a back-off on failures, the service's own hint.

export interface PollMoment<T> {
  /** The last answer; none before the first one. */
  answer: T | undefined;
  /** Failed polls in a row; 0 right after an answer. */
  failures: number;
}

/** Milliseconds until the next poll. */
export type PollDelay<T> = (moment: PollMoment<T>) => number;

/** Always the same wait. */
export function every(ms: number): PollDelay<unknown> {
  return () => ms;
}

export interface BackoffOptions {
  /** The wait with no failure. */
  first: number;
  /** The longest wait. */
  max: number;
  /** Each failure multiplies the wait (default 2); 1 keeps it. */
  factor?: number;
  /** Each failure adds this much (default 0): `factor: 1, step: first` grows by `first` per failure. */
  step?: number;
}

/** `first` × `factor`^failures + `step` × failures, never over `max`. */
export function backoff({ first, max, factor = 2, step = 0 }: BackoffOptions): PollDelay<unknown> {
  return ({ failures }) => Math.min(max, first * factor ** failures + step * failures);
}

export interface FromAnswerOptions {
  /** The shortest wait, whatever the answer says. */
  min: number;
  /** The wait when the answer says nothing usable (default `min`). */
  fallback?: number;
  max?: number;
}

/** The wait the answer asks for (`read` gives milliseconds), kept within `min` and `max`. */
export function fromAnswer<T>(
  read: (answer: T) => number | null | undefined,
  { min, fallback = min, max = Number.POSITIVE_INFINITY }: FromAnswerOptions,
): PollDelay<T> {
  return ({ answer }) => {
    const asked = answer === undefined ? undefined : read(answer);
    const wait = typeof asked === 'number' && Number.isFinite(asked) ? asked : fallback;
    return Math.min(max, Math.max(min, wait));
  };
}

/** One policy after an answer, another while polls fail. */
export function byOutcome<T>({ answered, failing }: { answered: PollDelay<T>; failing: PollDelay<T> }): PollDelay<T> {
  return (moment) => (moment.failures > 0 ? failing(moment) : answered(moment));
}
