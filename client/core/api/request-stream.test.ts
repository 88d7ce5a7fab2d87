// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { createApiClient } from './api-client';
import { ApiError, NETWORK_FAILURE, SESSION_CHANGED, STREAM_EVENT_TOO_LARGE } from './api-error';
import type { ServerEvent } from './event-stream';
import { REQUEST_TIMEOUT_MS, type Timers } from './exchange';

const encode = (text: string) => new TextEncoder().encode(text);

/** A body that gives one chunk per read, as a network does. */
function chunked(parts: Array<string | Uint8Array>): ReadableStream<Uint8Array> {
  const queue = parts.map((part) => (typeof part === 'string' ? encode(part) : part));
  return new ReadableStream<Uint8Array>({
    pull(controller) {
      const next = queue.shift();
      if (next) controller.enqueue(next);
      else controller.close();
    },
  });
}

/** A body the test feeds by hand; `cancelled` tells whether the reader gave it up. */
function opened() {
  let controller!: ReadableStreamDefaultController<Uint8Array>;
  const state = { cancelled: false };
  const body = new ReadableStream<Uint8Array>({
    start: (c) => void (controller = c),
    cancel: () => void (state.cancelled = true),
  });
  return { body, state, push: (text: string) => controller.enqueue(encode(text)), controller };
}

function manualTimers() {
  const pending = new Map<number, () => void>();
  let next = 0;
  const timers: Timers = {
    setTimeout: (callback) => {
      pending.set(++next, callback);
      return next;
    },
    clearTimeout: (id) => void pending.delete(id as number),
  };
  return { timers, pending };
}

function setup(answer: (init: RequestInit) => Response | Promise<Response>, timers?: Timers) {
  const session = { token: 't-ana' as string | null };
  const sent: { url: string; init: RequestInit }[] = [];
  const target = new EventTarget();
  const unauthorized: unknown[] = [];
  target.addEventListener('auth:unauthorized', (event) => unauthorized.push((event as CustomEvent).detail));
  const api = createApiClient({
    baseUrl: 'http://svc/api/v1',
    fetch: (async (input: RequestInfo | URL, init?: RequestInit) => {
      sent.push({ url: String(input), init: init ?? {} });
      return answer(init ?? {});
    }) as typeof fetch,
    currentToken: () => session.token,
    currentUserId: () => 'u-ana',
    target,
    timers,
  });
  return { api, session, sent, unauthorized };
}

const sse = (body: ReadableStream<Uint8Array>) =>
  new Response(body, { status: 200, headers: { 'content-type': 'text/event-stream' } });

async function collect(events: AsyncIterable<ServerEvent>): Promise<ServerEvent[]> {
  const seen: ServerEvent[] = [];
  for await (const event of events) seen.push(event);
  return seen;
}

const message = (data: string, extra: Partial<ServerEvent> = {}): ServerEvent => ({
  event: 'message',
  data,
  id: undefined,
  ...extra,
});

const caf = encode('{"delta":"açaí"}\n\n');

describe('requestStream: events as they arrive', () => {
  it.each<[string, Array<string | Uint8Array>, ServerEvent[]]>([
    [
      'lines split across chunks',
      ['data: {"type":"RUN', '_STARTED"}\n', '\ndata: {"type":"RUN_FINISHED"}\n\n'],
      [message('{"type":"RUN_STARTED"}'), message('{"type":"RUN_FINISHED"}')],
    ],
    ['CRLF line ends', ['data: a\r\n\r\ndata: b\r', '\n\r\n'], [message('a'), message('b')]],
    ['CR line ends', ['data: a\r\rdata: b\r\rdata: c\n\n'], [message('a'), message('b'), message('c')]],
    ['data over several lines', ['data: linha 1\ndata: linha 2\n\n'], [message('linha 1\nlinha 2')]],
    ['a comment line, which is no event', [': mantendo a conexão\n\n', 'data: x\n\n'], [message('x')]],
    ['the event name and id', ['event: run\nid: 7\ndata: y\n\n'], [message('y', { event: 'run', id: '7' })]],
    [
      'a character split between chunks',
      [encode('data: '), caf.slice(0, 12), caf.slice(12)],
      [message('{"delta":"açaí"}')],
    ],
    ['a last event no blank line ends, which is dropped', ['data: a\n\ndata: b\n'], [message('a')]],
  ])('reads %s', async (_case, parts, expected) => {
    const { api } = setup(() => sse(chunked(parts)));
    const { response, events } = await api.requestStream('/chat/agui', { method: 'POST', body: '{}' });
    expect(response.status).toBe(200);
    expect(await collect(events)).toEqual(expected);
  });

  it('sends the token, the body and asks for an event stream', async () => {
    const { api, sent } = setup(() => sse(chunked([])));
    await api.requestStream('/chat/agui?mestre=1', { method: 'POST', body: '{"threadId":"c-1"}' });
    const headers = new Headers(sent[0]?.init.headers);
    expect(sent[0]?.url).toBe('http://svc/api/v1/chat/agui?mestre=1');
    expect([sent[0]?.init.method, sent[0]?.init.body]).toEqual(['POST', '{"threadId":"c-1"}']);
    expect([headers.get('authorization'), headers.get('accept'), headers.get('content-type')]).toEqual([
      'Bearer t-ana',
      'text/event-stream',
      'application/json',
    ]);
  });

  it('gives no events for a success without a body', async () => {
    const { api } = setup(() => new Response(null, { status: 204 }));
    expect(await collect((await api.requestStream('/chat/agui')).events)).toEqual([]);
  });
});

describe('requestStream: failures before the body is handed over', () => {
  it('signs out on a 401', async () => {
    const { api, unauthorized } = setup(() => Response.json({ detail: 'Sessão expirada.' }, { status: 401 }));
    const error = await api.requestStream('/chat/agui').catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ message: 'Unauthorized', status: 401 });
    expect(unauthorized).toEqual([{ status: 401 }]);
  });

  it('fails a refusal with the text of its detail object', async () => {
    const detail = { message: 'Mensagem vazia.', field: 'messages' };
    const { api, unauthorized } = setup(() => Response.json({ detail }, { status: 422 }));
    const error = await api.requestStream('/chat/agui').catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ message: 'Mensagem vazia.', status: 422, detail });
    expect(unauthorized).toEqual([]);
  });

  it.each([
    ['a success', 200],
    ['a 401, which must not sign the next session out', 401],
  ])('drops %s with 499 when the session changed before the headers', async (_case, status) => {
    const { body, state } = opened();
    const { api, session, unauthorized } = setup(() => {
      session.token = 't-bia';
      return new Response(body, { status });
    });
    const error = await api.requestStream('/chat/agui').catch((e: unknown) => e);
    expect(error).toMatchObject({ message: SESSION_CHANGED, status: 499 });
    expect(unauthorized).toEqual([]);
    // The old session's stream is never read.
    expect(state.cancelled).toBe(false);
  });
});

describe('requestStream: a stream that runs long', () => {
  it('bounds only the headers: a stream may go on after the deadline would have passed', async () => {
    const { timers, pending } = manualTimers();
    const { body, push, controller } = opened();
    const { api } = setup(() => sse(body), timers);
    const pendingAnswer = api.requestStream('/chat/agui');
    expect(pending.size).toBe(1);
    const { events } = await pendingAnswer;
    // The 30 s timer is gone once the headers arrived; nothing can fire during the stream.
    expect(pending.size).toBe(0);
    push('data: depois\n\n');
    controller.close();
    expect(await collect(events)).toEqual([message('depois')]);
  });

  it('fails at the deadline when no headers arrive', async () => {
    const { timers, pending } = manualTimers();
    const { api } = setup(
      (init) =>
        new Promise((_resolve, reject) => init.signal?.addEventListener('abort', () => reject(init.signal?.reason))),
      timers,
    );
    const answer = api.requestStream('/chat/agui');
    expect(REQUEST_TIMEOUT_MS).toBe(30_000);
    for (const fire of pending.values()) fire();
    await expect(answer).rejects.toMatchObject({ status: 0 });
  });

  it.each<[string, (abort: () => void, push: (text: string) => void) => void]>([
    [
      'while an event is handled, with more on the way',
      (abort, push) => {
        abort();
        push('data: parte 2\n\n');
      },
    ],
    // Nothing else arrives: only the abort can settle the pending read.
    ['while the next event is awaited', (abort) => void setTimeout(abort, 0)],
  ])("ends the iteration without an error on the caller's abort %s, and gives the body up", async (_case, act) => {
    const { body, state, push } = opened();
    const { api, sent } = setup(() => sse(body));
    const stop = new AbortController();
    const { events } = await api.requestStream('/chat/agui', { signal: stop.signal });
    const seen: string[] = [];
    push('data: parte 1\n\n');
    for await (const event of events) {
      seen.push(event.data);
      act(() => stop.abort(), push); // the user presses "Parar"
    }
    expect(seen).toEqual(['parte 1']);
    expect(state.cancelled).toBe(true);
    // The transport's own signal follows the caller's after the headers, so the connection closes too.
    expect(sent[0]?.init.signal?.aborted).toBe(true);
  });

  it('passes an abort before the headers on as the AbortError, as request does', async () => {
    const { api } = setup(
      (init) =>
        new Promise((_resolve, reject) => init.signal?.addEventListener('abort', () => reject(init.signal?.reason))),
    );
    const stop = new AbortController();
    const answer = api.requestStream('/chat/agui', { signal: stop.signal });
    stop.abort();
    const error = await answer.catch((e: unknown) => e);
    expect(error).not.toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ name: 'AbortError' });
  });

  it('gives the body up when the reader leaves the loop early', async () => {
    const { body, state, push } = opened();
    const { api } = setup(() => sse(body));
    const { events } = await api.requestStream('/chat/agui');
    push('data: a\n\ndata: b\n\n');
    for await (const event of events) if (event.data === 'a') break;
    expect(state.cancelled).toBe(true);
  });

  it.each<[string, (stream: ReturnType<typeof opened>) => void, string]>([
    [
      'a connection that breaks off midway',
      ({ push, controller }) => {
        push('data: a\n\n');
        controller.error(new TypeError('terminated'));
      },
      NETWORK_FAILURE,
    ],
    ['a line that never ends', ({ push }) => push(`data: ${'x'.repeat(100)}`), STREAM_EVENT_TOO_LARGE],
  ])('fails %s with a status-0 ApiError', async (_case, feed, text) => {
    const stream = opened();
    const { api } = setup(() => sse(stream.body));
    const { events } = await api.requestStream('/chat/agui', { maxEventLength: 64 });
    feed(stream);
    const error = await collect(events).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ message: text, status: 0 });
  });
});
