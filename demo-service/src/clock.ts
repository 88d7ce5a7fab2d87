/**
 * The service's current time. Everything that stamps or compares a moment of
 * the service's own (event times, sync times, due dates of the seed) reads
 * `now()`, so that tests can move the whole service to another day or hour.
 * Real waiting (heartbeats, injected latency, silence) stays on real time.
 */
export class Clock {
  #offsetMs = 0;

  now(): Date {
    return new Date(Date.now() + this.#offsetMs);
  }

  /** How far the service's time is ahead of real time (negative: behind). */
  get offsetMs(): number {
    return this.#offsetMs;
  }

  /** The service's time runs on from real time plus `ms`. */
  setOffset(ms: number): void {
    this.#offsetMs = ms;
  }

  /** The service's time reads `moment` now and runs on from there. */
  setNow(moment: Date): void {
    this.#offsetMs = moment.getTime() - Date.now();
  }

  /** Moves the service's time forward by `ms` (back when negative). */
  advance(ms: number): void {
    this.#offsetMs += ms;
  }

  reset(): void {
    this.#offsetMs = 0;
  }
}
