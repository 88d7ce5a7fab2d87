// A scriptable events stream for tests: each open() gives a connection the test
// drives by firing the events a browser EventSource would fire.
import type { StreamConnection } from './live-client';

export class FakeStream implements StreamConnection {
  readonly url: string;
  readonly openedAt: number;
  closed = false;
  readonly #handlers = new Map<string, Array<(event: Event) => void>>();

  constructor(url: string) {
    this.url = url;
    this.openedAt = Date.now();
  }

  get token(): string | null {
    return new URL(this.url).searchParams.get('token');
  }

  addEventListener(type: string, listener: (event: Event) => void): void {
    this.#handlers.set(type, [...(this.#handlers.get(type) ?? []), listener]);
  }

  close(): void {
    this.closed = true;
  }

  /** Fires `type` (with `data` for message kinds) the way the browser would: nothing once closed. */
  fire(type: string, data?: unknown): void {
    if (this.closed) return;
    const event = data === undefined ? new Event(type) : new MessageEvent(type, { data });
    for (const handler of this.#handlers.get(type) ?? []) handler(event);
  }
}

export interface FakeStreams {
  all: FakeStream[];
  last(): FakeStream;
  open(url: string): FakeStream;
}

export function createFakeStreams(): FakeStreams {
  const all: FakeStream[] = [];
  return {
    all,
    last() {
      const stream = all.at(-1);
      if (!stream) throw new Error('no stream was opened');
      return stream;
    },
    open(url) {
      const stream = new FakeStream(url);
      all.push(stream);
      return stream;
    },
  };
}
