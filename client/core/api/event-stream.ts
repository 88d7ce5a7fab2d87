// The events of a server-sent event stream, read from an answer's body. The
// text is decoded as UTF-8 (a character split across chunks stays whole) and
// cut into events by an established parser, which knows CR, LF and CRLF line
// ends, multi-line data, comments and ids; an event that no blank line ends
// when the stream closes is dropped, as an EventSource drops it.
import { EventSourceParserStream, ParseError } from 'eventsource-parser/stream';
import { ApiError, NETWORK_FAILURE, NO_ANSWER_STATUS, STREAM_EVENT_TOO_LARGE } from './api-error';

/** One event: its `event:` name ("message" when none was sent), its data lines joined with "\n", its `id:`. */
export interface ServerEvent {
  event: string;
  data: string;
  id: string | undefined;
}

/**
 * How long one line or one event may grow, in UTF-16 code units: a service
 * that never ends a line must not grow the buffer without end. Large enough for
 * a tool result that carries a whole board.
 */
export const MAX_EVENT_LENGTH = 4 * 1024 * 1024;

export interface ServerEventsOptions {
  /** Aborting it ends the iteration quietly and cancels the body. */
  signal?: AbortSignal;
  maxEventLength?: number;
}

/**
 * The events of `body`, in order, until the body ends or `signal` aborts (both
 * end the iteration without an error). A connection lost midway fails with the
 * request path's status-0 `ApiError`; so does an event over the length bound.
 * Leaving the loop early cancels the body.
 */
export async function* serverEventsOf(
  body: ReadableStream<Uint8Array> | null,
  { signal, maxEventLength = MAX_EVENT_LENGTH }: ServerEventsOptions = {},
): AsyncGenerator<ServerEvent, void, undefined> {
  if (!body || signal?.aborted) {
    void body?.cancel().catch(() => undefined);
    return;
  }
  // The DOM types give the decoder's input as BufferSource, of which Uint8Array is one.
  const reader = (body as ReadableStream<BufferSource>)
    .pipeThrough(new TextDecoderStream())
    .pipeThrough(new EventSourceParserStream({ maxBufferSize: maxEventLength }))
    .getReader();
  // Cancelling the reader settles a pending read as done and cancels the body upstream.
  let cancelled: Promise<void> | undefined;
  const stop = () => (cancelled ??= reader.cancel(signal?.reason).catch(() => undefined));
  signal?.addEventListener('abort', stop, { once: true });
  try {
    for (;;) {
      let next: ReadableStreamReadResult<{ event?: string; data: string; id?: string }>;
      try {
        next = await reader.read();
      } catch (error) {
        if (signal?.aborted) return;
        throw streamFailure(error);
      }
      if (next.done || signal?.aborted) return;
      const { event = 'message', data, id } = next.value;
      yield { event, data, id };
    }
  } finally {
    signal?.removeEventListener('abort', stop);
    await stop();
  }
}

function streamFailure(error: unknown): unknown {
  if (error instanceof ParseError) {
    return new ApiError(STREAM_EVENT_TOO_LARGE, NO_ANSWER_STATUS, undefined, { cause: error });
  }
  // The engine's word for a connection that broke off (WebKit "Load failed", Node "terminated").
  if (error instanceof TypeError) return new ApiError(NETWORK_FAILURE, NO_ANSWER_STATUS, undefined, { cause: error });
  return error;
}
