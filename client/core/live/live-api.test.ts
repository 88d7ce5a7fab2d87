// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { createApiClient } from '../api/api-client';
import { createLiveApi } from './live-api';

describe('triggerSync', () => {
  it.each([
    [undefined, 'http://svc/api/v1/sync'],
    [true, 'http://svc/api/v1/sync?force=true'],
  ])('force %s posts to %s and reads nothing back', async (force, url) => {
    const sent: Array<[string, string | undefined]> = [];
    const api = createApiClient({
      baseUrl: 'http://svc/api/v1',
      currentToken: () => 'tok',
      currentUserId: () => 'u',
      fetch: (async (input: RequestInfo | URL, init?: RequestInit) => {
        sent.push([String(input), init?.method]);
        return new Response('{"status":"accepted"}', { status: 202 });
      }) as typeof fetch,
    });
    await expect(createLiveApi(api).triggerSync(force)).resolves.toBeUndefined();
    expect(sent).toEqual([[url, 'POST']]);
  });
});
