// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fetchPublicConfig, PUBLIC_CONFIG_TIMEOUT_MS } from './public-config';

afterEach(() => vi.useRealTimers());

describe('fetchPublicConfig', () => {
  it('gives up after 15 s without an answer', async () => {
    vi.useFakeTimers();
    const hanging = (_url: RequestInfo | URL, init?: RequestInit) =>
      new Promise<Response>((_resolve, reject) =>
        init?.signal?.addEventListener('abort', () => reject(init.signal?.reason)),
      );
    const settled = vi.fn();
    const result = fetchPublicConfig({ baseUrl: 'http://s/api/v1', fetch: hanging });
    result.then(settled, settled);

    await vi.advanceTimersByTimeAsync(PUBLIC_CONFIG_TIMEOUT_MS - 1);
    expect(settled).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    await expect(result).rejects.toThrow('A API não respondeu a tempo.');
    expect(PUBLIC_CONFIG_TIMEOUT_MS).toBe(15_000);
  });
});
