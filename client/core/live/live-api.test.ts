// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { createApiClient } from '../api/api-client';
import { createLiveApi } from './live-api';

describe('triggerSync', () => {
  it.each([
    [
      undefined,
      'http://svc/api/v1/sync',
      '{"status":"accepted","forced":false,"synced_at":"2026-12-16T21:30:00.000Z"}',
      { forced: false, syncedAt: '2026-12-16T21:30:00.000Z' },
    ],
    [
      true,
      'http://svc/api/v1/sync?force=true',
      '{"status":"accepted","forced":true,"synced_at":"2026-12-16T21:30:00.000Z"}',
      { forced: true, syncedAt: '2026-12-16T21:30:00.000Z' },
    ],
    // An answer without the fields: the forcing asked for, and no time.
    [true, 'http://svc/api/v1/sync?force=true', '{"status":"accepted"}', { forced: true, syncedAt: null }],
  ])('force %s posts to %s and reads the sync time from %s', async (force, url, body, expected) => {
    const sent: Array<[string, string | undefined]> = [];
    const api = createApiClient({
      baseUrl: 'http://svc/api/v1',
      currentToken: () => 'tok',
      currentUserId: () => 'u',
      fetch: (async (input: RequestInfo | URL, init?: RequestInit) => {
        sent.push([String(input), init?.method]);
        return new Response(body, { status: 202 });
      }) as typeof fetch,
    });
    await expect(createLiveApi(api).triggerSync(force)).resolves.toEqual(expected);
    expect(sent).toEqual([[url, 'POST']]);
  });
});
