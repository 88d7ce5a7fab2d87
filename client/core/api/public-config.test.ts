// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createApiClient } from './api-client';
import { NETWORK_FAILURE, SERVICE_TIMEOUT } from './api-error';
import { fetchPublicConfig, PUBLIC_CONFIG_TIMEOUT_MS } from './public-config';

afterEach(() => vi.useRealTimers());

const signOuts: Event[] = [];
const target = new EventTarget();
target.addEventListener('auth:unauthorized', (event) => signOuts.push(event));

/** A client over `fetch`, as if someone were signed in (the call must not send the token). */
const clientOver = (fetch: typeof globalThis.fetch) =>
  createApiClient({
    baseUrl: 'http://s/api/v1',
    fetch,
    target,
    currentToken: () => 't-ana',
    currentUserId: () => 'u-ana',
  });

describe('fetchPublicConfig', () => {
  it('gives up after 15 s without an answer', async () => {
    vi.useFakeTimers();
    const hanging = (_url: RequestInfo | URL, init?: RequestInit) =>
      new Promise<Response>((_resolve, reject) =>
        init?.signal?.addEventListener('abort', () => reject(init.signal?.reason)),
      );
    const settled = vi.fn();
    const result = fetchPublicConfig({ api: clientOver(hanging) });
    result.then(settled, settled);
    await vi.advanceTimersByTimeAsync(PUBLIC_CONFIG_TIMEOUT_MS - 1);
    expect(settled).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    await expect(result).rejects.toThrow(SERVICE_TIMEOUT);
    expect(PUBLIC_CONFIG_TIMEOUT_MS).toBe(15_000);
  });

  it.each<[string, () => Response, boolean | string]>([
    ['sign-up open', () => Response.json({ signup_enabled: true }), true],
    ['only the value true counts', () => Response.json({ signup_enabled: 'yes' }), false],
    ['a 204 reads as an empty answer', () => new Response(null, { status: 204 }), false],
    [
      'a 401 is a failed check, not a sign-out',
      () => Response.json({ detail: 'x' }, { status: 401 }),
      'API respondeu HTTP 401.',
    ],
    ['a server error', () => new Response('<h1>down</h1>', { status: 503 }), 'API respondeu HTTP 503.'],
    [
      'no answer at all',
      () => {
        throw new TypeError('Load failed');
      },
      NETWORK_FAILURE,
    ],
  ])('%s', async (_case, answer, expected) => {
    const fetch = vi.fn<typeof globalThis.fetch>(async () => answer());
    const result = fetchPublicConfig({ api: clientOver(fetch) });
    if (typeof expected === 'string') await expect(result).rejects.toThrow(expected);
    else await expect(result).resolves.toEqual({ signupEnabled: expected });
    const [url, init] = fetch.mock.calls[0] ?? [];
    expect(String(url)).toBe('http://s/api/v1/auth/config');
    expect(new Headers(init?.headers).has('authorization')).toBe(false);
    expect(signOuts).toEqual([]);
  });
});
