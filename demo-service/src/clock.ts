/**
 * The service's current time. Everything that stamps or compares a moment of
 * the service's own (event times, sync times, the seed's dates) reads `now()`,
 * so that tests can move the whole service to another day or hour.
 * Real waiting (heartbeats, injected latency, silence) stays on real time.
 */
export class Clock {
  #offsetMs = 0;

  now(): Date {
    return new Date(Date.now() + this.#offsetMs);
  }

  /** How far the service's time runs ahead of real time (negative: behind). */
  get offsetMs(): number {
    return this.#offsetMs;
  }

  setOffset(ms: number): void {
    this.#offsetMs = ms;
  }

  reset(): void {
    this.#offsetMs = 0;
  }
}
