// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { BLOB_TIMEOUT_MS, createApiClient, type ApiClientOptions, type RequestOptions } from './api-client';
import { REQUEST_TIMEOUT_MS, type Timers } from './exchange';
import { ApiError, NO_SESSION_USER, SESSION_CHANGED } from './api-error';

interface Sent {
  url: string;
  init: RequestInit;
}

/** A client over a fetch that answers `answer`, with a session whose token the test can change. */
function setup(answer: (sent: Sent) => Response | Promise<Response>, options: ApiClientOptions = {}) {
  const session = { token: 't-ana' as string | null, userId: 'u-ana' as string | null };
  const sent: Sent[] = [];
  const target = new EventTarget();
  const unauthorized: unknown[] = [];
  target.addEventListener('auth:unauthorized', (event) => unauthorized.push((event as CustomEvent).detail));
  const fetch = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const call = { url: String(input), init: init ?? {} };
    sent.push(call);
    return answer(call);
  });
  const api = createApiClient({
    baseUrl: 'http://svc/api/v1',
    fetch: fetch as typeof globalThis.fetch,
    currentToken: () => session.token,
    currentUserId: () => session.userId,
    target,
    ...options,
  });
  return { api, session, sent, fetch, unauthorized };
}

const json = (status: number, body: unknown, statusText = '') =>
  new Response(JSON.stringify(body), { status, statusText, headers: { 'content-type': 'application/json' } });

async function failure(promise: Promise<unknown>): Promise<ApiError> {
  const error = await promise.then(
    () => {
      throw new Error('expected the request to fail');
    },
    (e: unknown) => e,
  );
  expect(error).toBeInstanceOf(ApiError);
  return error as ApiError;
}

describe('request: what is sent', () => {
  it('sends JSON with the bearer token to the base URL + path, keeping the caller options', async () => {
    const { api, sent } = setup(() => json(200, { ok: true }));
    const controller = new AbortController();
    const body = await api.request('/board/cards', {
      method: 'POST',
      body: JSON.stringify({ name: 'Ler' }),
      headers: { 'X-Trace': 'abc' },
      signal: controller.signal,
    });
    expect(body).toEqual({ ok: true });
    const [call] = sent;
    expect(call?.url).toBe('http://svc/api/v1/board/cards');
    expect(call?.init.method).toBe('POST');
    // The signal sent follows the caller's and the request's own deadline (see request-path.test.ts).
    expect(call?.init.signal).toBeInstanceOf(AbortSignal);
    expect(call?.init).not.toHaveProperty('responseType');
    const headers = new Headers(call?.init.headers);
    expect(headers.get('content-type')).toBe('application/json');
    expect(headers.get('authorization')).toBe('Bearer t-ana');
    expect(headers.get('x-trace')).toBe('abc');
  });

  it.each<[string, RequestInit, string | null]>([
    [
      'a multipart form gets no content type, so the transport adds the boundary',
      { method: 'POST', body: new FormData() },
      null,
    ],
    ['caller headers go over the default', { headers: { 'Content-Type': 'text/plain' } }, 'text/plain'],
  ])('%s', async (_case, init, contentType) => {
    const { api, sent } = setup(() => json(200, {}));
    await api.request('/papers', init);
    expect(new Headers(sent[0]?.init.headers).get('content-type')).toBe(contentType);
  });

  it('never lets a caller header replace the session token, and sends none without a session', async () => {
    const { api, sent, session } = setup(() => json(200, {}));
    await api.request('/x', { headers: { Authorization: 'Bearer forged' } });
    expect(new Headers(sent[0]?.init.headers).get('authorization')).toBe('Bearer t-ana');
    session.token = null;
    await api.request('/x');
    expect(new Headers(sent[1]?.init.headers).has('authorization')).toBe(false);
  });
});

describe('request: answers', () => {
  it('gives null for 204, also where JSON was expected', async () => {
    const { api } = setup(() => new Response(null, { status: 204 }));
    await expect(api.request('/board/cards/c-1', { method: 'DELETE' })).resolves.toBeNull();
  });

  it('gives raw bytes for responseType "blob"', async () => {
    const bytes = new Uint8Array([0x25, 0x50, 0x44, 0x46, 0xff]);
    const { api } = setup(() => new Response(bytes, { status: 200, headers: { 'content-type': 'application/pdf' } }));
    const blob = await api.request<Blob>('/paper-reviews/p-1/pdf', { responseType: 'blob' });
    expect(blob).toBeInstanceOf(Blob);
    expect(new Uint8Array(await blob.arrayBuffer())).toEqual(bytes);
  });

  it.each([
    ['an empty body', ''],
    ['a body of white space', ' \n'],
  ])('gives null for a success with %s, as for 204', async (_case, text) => {
    const { api } = setup(() => new Response(text, { status: 200, headers: { 'content-type': 'application/json' } }));
    await expect(api.request('/game/profile/u-ana/distribute', { method: 'POST' })).resolves.toBeNull();
  });

  it('fails with the parser error when a success answer is not JSON', async () => {
    const { api } = setup(() => new Response('<html>', { status: 200 }));
    await expect(api.request('/x')).rejects.toBeInstanceOf(SyntaxError);
  });

  it.each<[string, () => Response, string, unknown]>([
    ['a text detail', () => json(409, { detail: 'Cartão já existe.' }), 'Cartão já existe.', 'Cartão já existe.'],
    [
      'a detail object with a message',
      () => json(422, { detail: { message: 'Nome inválido.', field: 'name' } }),
      'Nome inválido.',
      { message: 'Nome inválido.', field: 'name' },
    ],
    [
      'a detail list (no joining outside the sign-in form)',
      () => json(422, { detail: [{ msg: 'a' }, { msg: 'b' }] }),
      'O serviço respondeu com erro (422).',
      [{ msg: 'a' }, { msg: 'b' }],
    ],
    ['a JSON body without detail', () => json(500, { error: 'x' }), 'O serviço respondeu com erro (500).', undefined],
    ['a JSON body that is not an object', () => json(500, null), 'O serviço respondeu com erro (500).', undefined],
    ['an empty detail text', () => json(400, { detail: ' ' }), 'O serviço respondeu com erro (400).', ' '],
    [
      'a body that is not JSON (the reason phrase is kept as the detail, not shown)',
      () => new Response('<h1>bad gateway</h1>', { status: 502, statusText: 'Bad Gateway' }),
      'O serviço respondeu com erro (502).',
      'Bad Gateway',
    ],
    [
      'an empty body with an empty reason phrase',
      () => new Response('', { status: 502 }),
      'O serviço respondeu com erro (502).',
      '',
    ],
  ])('turns an error answer with %s into ApiError', async (_case, answer, message, detail) => {
    const { api, unauthorized } = setup(answer);
    const error = await failure(api.request('/x'));
    expect(error.message).toBe(message);
    expect(error.status).toBe(answer().status);
    expect(error.detail).toEqual(detail);
    expect(unauthorized).toEqual([]);
  });

  it('raises auth:unauthorized once for a 401 and fails with "Unauthorized"', async () => {
    const { api, unauthorized } = setup(() => json(401, { detail: 'Sessão expirada. Entre novamente.' }));
    const error = await failure(api.request('/x'));
    expect([error.message, error.status]).toEqual(['Unauthorized', 401]);
    expect(unauthorized).toEqual([{ status: 401 }]);
  });

  it('fails a command that keeps the session on a 401 with its detail, signing nobody out', async () => {
    const { api, unauthorized } = setup(() => json(401, { detail: 'Sem permissão para esta ação.' }));
    const error = await failure(api.request('/x', { method: 'POST', signOutOnUnauthorized: false }));
    expect([error.message, error.status, error.detail]).toEqual([
      'Sem permissão para esta ação.',
      401,
      'Sem permissão para esta ação.',
    ]);
    expect(unauthorized).toEqual([]);
  });
});

describe('request: the session changes while it runs', () => {
  it.each([
    ['a success', 200],
    ['a 401, which must not sign the next session out', 401],
    ['a server error', 500],
  ])('drops %s with 499 when the token changed before the answer', async (_case, status) => {
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    const { api, session, unauthorized } = setup(async () => {
      await gate;
      return json(status, { detail: 'x' });
    });
    const pending = api.request('/x');
    session.token = null; // signed out while in flight
    release();
    const error = await failure(pending);
    expect([error.message, error.status]).toEqual([SESSION_CHANGED, 499]);
    expect(unauthorized).toEqual([]);
  });

  it('drops a body that finished arriving after a change of account', async () => {
    let push!: ReadableStreamDefaultController<Uint8Array>;
    const stream = new ReadableStream<Uint8Array>({ start: (controller) => void (push = controller) });
    const { api, session } = setup(() => new Response(stream, { status: 200 }));
    const pending = api.request('/x');
    push.enqueue(new TextEncoder().encode('{"cards":'));
    await new Promise((resolve) => setTimeout(resolve, 0));
    session.token = 't-bia'; // someone else signed in while the body streamed
    push.enqueue(new TextEncoder().encode('[]}'));
    push.close();
    const error = await failure(pending);
    expect(error.status).toBe(499);
  });
});

describe('request: media as raw bytes', () => {
  /** Timers the test reads, never fires. */
  function recordedTimers() {
    const delays: number[] = [];
    const timers: Timers = {
      setTimeout: (_callback, ms) => delays.push(ms),
      clearTimeout: () => undefined,
    };
    return { timers, delays };
  }

  it.each<[string, RequestOptions, number]>([
    ['a JSON request keeps the usual bound', {}, REQUEST_TIMEOUT_MS],
    ['a blob gets the longer bound of a download', { responseType: 'blob' }, BLOB_TIMEOUT_MS],
    ['a bound of its own wins', { responseType: 'blob', timeoutMs: 5_000 }, 5_000],
  ])('%s', async (_case, options, ms) => {
    const { timers, delays } = recordedTimers();
    const { api } = setup(() => json(200, {}), { timers });
    await api.request('/study/lessons/l-1/narration/op-1/audio/0', options);
    expect(delays).toEqual([ms]);
  });

  it('gives null for a 204, as JSON does', async () => {
    const { api } = setup(() => new Response(null, { status: 204 }));
    await expect(api.request('/x', { responseType: 'blob' })).resolves.toBeNull();
  });

  it('signs out on a 401 and reads the detail of a refusal, as JSON does', async () => {
    const { api, unauthorized } = setup(() => json(401, { detail: 'x' }));
    expect((await failure(api.request('/x', { responseType: 'blob' }))).status).toBe(401);
    expect(unauthorized).toEqual([{ status: 401 }]);
    const refused = setup(() => json(404, { detail: 'Parte não encontrada.' }));
    expect((await failure(refused.api.request('/x', { responseType: 'blob' }))).message).toBe('Parte não encontrada.');
  });

  it('drops bytes that finished arriving after a change of account', async () => {
    let push!: ReadableStreamDefaultController<Uint8Array>;
    const stream = new ReadableStream<Uint8Array>({ start: (controller) => void (push = controller) });
    const { api, session } = setup(() => new Response(stream, { status: 200 }));
    const pending = api.request('/x', { responseType: 'blob' });
    push.enqueue(new Uint8Array([1, 2]));
    await new Promise((resolve) => setTimeout(resolve, 0));
    session.token = 't-bia';
    push.close();
    expect((await failure(pending)).status).toBe(499);
  });
});

describe('requireUserId', () => {
  it('gives the user id while signed in', () => {
    expect(setup(() => json(200, {})).api.requireUserId()).toBe('u-ana');
  });

  it('signs out and fails before anything is sent when nobody is signed in', async () => {
    const { api, session, fetch, unauthorized } = setup(() => json(200, {}));
    session.userId = null;
    // The shape every feature method takes: the path is built before the request.
    const getProfile = async () => api.request(`/game/profile/${api.requireUserId()}`);
    const error = await failure(getProfile());
    expect(error.message).toBe(NO_SESSION_USER);
    expect(unauthorized).toEqual([{ status: 401 }]);
    expect(fetch).not.toHaveBeenCalled();
  });
});
