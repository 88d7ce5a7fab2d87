// @vitest-environment node
// What the request helper and the direct requests share: no answer in time or
// at all becomes one Portuguese ApiError (status 0); the caller's abort does not.
import { describe, expect, it } from 'vitest';
import { createApiClient } from './api-client';
import { ApiError, NETWORK_FAILURE, SERVICE_TIMEOUT } from './api-error';
import { createDirectRequest } from './direct-request';
import { REQUEST_TIMEOUT_MS, type Timers } from './exchange';

/** Timers the test fires by hand. */
function manualTimers() {
  const pending = new Map<number, { callback: () => void; ms: number }>();
  let next = 0;
  const timers: Timers = {
    setTimeout: (callback, ms) => {
      pending.set(++next, { callback, ms });
      return next;
    },
    clearTimeout: (id) => void pending.delete(id as number),
  };
  const fire = () => {
    const due = [...pending.values()];
    pending.clear();
    for (const { callback } of due) callback();
  };
  return { timers, pending, fire };
}

type Fetch = (url: string, init: RequestInit) => Promise<Response>;
interface SendOptions {
  timeoutMs?: number;
  signal?: AbortSignal;
}

/** Both senders over the same fake fetch, as (path, options) → answer. */
const senders: Array<[string, (fetch: Fetch, timers: Timers) => (options?: SendOptions) => Promise<unknown>]> = [
  [
    'request',
    (fetch, timers) => {
      const api = createApiClient({
        baseUrl: 'http://svc/api/v1',
        fetch: fetch as typeof globalThis.fetch,
        currentToken: () => 't-ana',
        currentUserId: () => 'u-ana',
        target: new EventTarget(),
        timers,
      });
      return (options) => api.request('/board/cards', { method: 'POST', ...options });
    },
  ],
  [
    'directRequest',
    (fetch, timers) => {
      const send = createDirectRequest({
        baseUrl: 'http://svc/api/v1',
        fetch: fetch as typeof globalThis.fetch,
        currentToken: () => 't-ana',
        timers,
      });
      return (options) => send('/game/inventory/i-1/use', options);
    },
  ],
];

/** A fetch that never answers, and fails with the signal's reason once aborted, as the browser's does. */
const hanging: Fetch = (_url, init) =>
  new Promise((_resolve, reject) => init.signal?.addEventListener('abort', () => reject(init.signal?.reason)));

/** A fetch whose answer starts and then never finishes its body. */
const hangingBody: Fetch = async () => new Response(new ReadableStream({ start: () => undefined }), { status: 200 });

/** A fetch that ignores its signal altogether. */
const deaf: Fetch = () => new Promise(() => undefined);

async function failureOf(promise: Promise<unknown>): Promise<unknown> {
  return promise.then(
    () => {
      throw new Error('expected the request to fail');
    },
    (error: unknown) => error,
  );
}

describe.each(senders)('%s: no answer', (_sender, make) => {
  it.each([
    ['WebKit', 'Load failed'],
    ['Chromium', 'Failed to fetch'],
    ['Firefox', 'NetworkError when attempting to fetch resource.'],
  ])("turns %s's network failure (%s) into the Portuguese line, status 0", async (_engine, text) => {
    const cause = new TypeError(text);
    const { timers, pending } = manualTimers();
    const error = await failureOf(make(() => Promise.reject(cause), timers)());
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ message: NETWORK_FAILURE, status: 0, cause });
    expect(pending.size).toBe(0);
  });

  it.each<[string, Fetch, SendOptions, number]>([
    ['a service that never answers', hanging, {}, REQUEST_TIMEOUT_MS],
    ['an answer whose body never ends', hangingBody, {}, REQUEST_TIMEOUT_MS],
    ['a transport that ignores the abort', deaf, {}, REQUEST_TIMEOUT_MS],
    ['a bound of its own', hanging, { timeoutMs: 5_000 }, 5_000],
  ])('gives up on %s at the deadline, and can be tried again', async (_case, fetch, options, ms) => {
    const { timers, pending, fire } = manualTimers();
    let calls = 0;
    const signals: AbortSignal[] = [];
    const send = make((url, init) => {
      calls += 1;
      if (init.signal) signals.push(init.signal);
      return calls === 1 ? fetch(url, init) : Promise.resolve(Response.json({ ok: true }));
    }, timers);

    const first = send(options);
    expect([...pending.values()].map((timer) => timer.ms)).toEqual([ms]);
    fire();
    const error = await failureOf(first);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ message: SERVICE_TIMEOUT, status: 0 });
    // The transport was told to stop.
    expect(signals[0]?.aborted).toBe(true);

    await expect(send(options)).resolves.toEqual({ ok: true });
    expect(pending.size).toBe(0);
  });

  it.each<[string, Fetch]>([
    ['a transport that honours the signal', hanging],
    ['a transport that ignores it', deaf],
  ])("passes the caller's own abort on as it is, not as a failure to show (%s)", async (_case, fetch) => {
    const { timers, pending } = manualTimers();
    const controller = new AbortController();
    const pendingSend = make(fetch, timers)({ signal: controller.signal });
    controller.abort();
    const error = await failureOf(pendingSend);
    expect(error).not.toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ name: 'AbortError' });
    expect(pending.size).toBe(0);
  });

  it('sends nothing that lasts when the caller aborted before the start', async () => {
    const { timers } = manualTimers();
    const controller = new AbortController();
    controller.abort();
    const error = await failureOf(make(hanging, timers)({ signal: controller.signal }));
    expect(error).toMatchObject({ name: 'AbortError' });
  });
});
