import type { ServerResponse } from 'node:http';
import type { EventBus, LiveEvent } from './events.ts';

/** Heartbeats keep the client's 45 s watchdog quiet while nothing happens. */
export const DEFAULT_HEARTBEAT_MS = 15_000;

/** One server-sent events frame; multi-line data becomes several data lines. */
export function sseFrame(data: string, name?: string, id?: string): string {
  let frame = '';
  if (name !== undefined) frame += `event: ${name}\n`;
  if (id !== undefined) frame += `id: ${id}\n`;
  for (const line of data.split(/\r\n|\r|\n/)) frame += `data: ${line}\n`;
  return `${frame}\n`;
}

interface OpenStream {
  userId: string;
  raw: ServerResponse;
  heartbeat: ReturnType<typeof setInterval>;
  unsubscribe: () => void;
}

/**
 * The open events streams. Besides serving them it lets tests misbehave on
 * purpose: go silent, drop every connection, or refuse new ones for a while.
 */
export class StreamHub {
  readonly #streams = new Set<OpenStream>();
  readonly #bus: EventBus;
  readonly #heartbeatMs: number;
  // Real elapsed time (performance.now()), not the service's clock: a test that
  // moves the clock must not end a silence or a refusal early.
  #silentUntil = 0;
  #refusingUntil = 0;
  #opened = 0;

  constructor(bus: EventBus, heartbeatMs = DEFAULT_HEARTBEAT_MS) {
    this.#bus = bus;
    this.#heartbeatMs = heartbeatMs;
  }

  get open(): number {
    return this.#streams.size;
  }

  /** Streams served since the start or the last reset. */
  get opened(): number {
    return this.#opened;
  }

  /** User ids of the open streams, one per stream. */
  users(): string[] {
    return [...this.#streams].map((stream) => stream.userId);
  }

  get refusing(): boolean {
    return performance.now() < this.#refusingUntil;
  }

  #silent(): boolean {
    return performance.now() < this.#silentUntil;
  }

  #write(stream: OpenStream, frame: string): void {
    if (this.#silent() || stream.raw.writableEnded || stream.raw.destroyed) return;
    stream.raw.write(frame);
  }

  /** Serves `raw` as this user's stream until either side closes it. */
  attach(userId: string, raw: ServerResponse): void {
    const stream: OpenStream = {
      userId,
      raw,
      heartbeat: setInterval(
        () => this.#write(stream, sseFrame('{"state":"live"}', 'stream-status')),
        this.#heartbeatMs,
      ),
      unsubscribe: this.#bus.subscribe(userId, (event: LiveEvent) =>
        this.#write(stream, sseFrame(JSON.stringify(event), undefined, event.id)),
      ),
    };
    // Heartbeats alone must not keep a stopping process alive.
    stream.heartbeat.unref();
    this.#streams.add(stream);
    this.#opened += 1;
    raw.once('close', () => this.#forget(stream));
    this.#write(stream, sseFrame('{"state":"live"}', 'stream-status'));
  }

  #forget(stream: OpenStream): void {
    clearInterval(stream.heartbeat);
    stream.unsubscribe();
    this.#streams.delete(stream);
  }

  #targets(userId?: string): OpenStream[] {
    return [...this.#streams].filter((stream) => userId === undefined || stream.userId === userId);
  }

  /** Sends `data` as an unnamed message as it is, valid JSON or not. */
  pushRaw(data: string, userId?: string): number {
    const targets = this.#targets(userId);
    for (const stream of targets) this.#write(stream, sseFrame(data));
    return targets.length;
  }

  sendStatus(state: string, userId?: string): number {
    const targets = this.#targets(userId);
    for (const stream of targets) this.#write(stream, sseFrame(JSON.stringify({ state }), 'stream-status'));
    return targets.length;
  }

  /** Open streams stay open but carry nothing (no heartbeats, no events) for `ms`. */
  silence(ms: number): void {
    this.#silentUntil = performance.now() + ms;
  }

  /** New streams are answered 503 for `ms`. */
  refuse(ms: number): void {
    this.#refusingUntil = performance.now() + ms;
  }

  /** Cuts every open stream's connection without a goodbye. */
  dropAll(): number {
    const streams = [...this.#streams];
    for (const stream of streams) {
      stream.raw.destroy();
      this.#forget(stream);
    }
    return streams.length;
  }

  /** Ends every stream cleanly (the service is closing). */
  endAll(): void {
    for (const stream of [...this.#streams]) {
      stream.raw.end();
      this.#forget(stream);
    }
  }

  /** Back to normal behaviour; open streams stay. */
  reset(): void {
    this.#silentUntil = 0;
    this.#refusingUntil = 0;
    this.#opened = 0;
  }
}
