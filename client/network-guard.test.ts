import { describe, expect, it } from 'vitest';

const attempts = (globalThis as Record<symbol, unknown>)[Symbol.for('quorvel.networkAttempts')] as string[];

describe('the unit-test network guard', () => {
  it.each<[string, () => unknown]>([
    ['fetch', () => fetch('http://127.0.0.1:8787/api/v1/admin/access')],
    ['EventSource', () => new EventSource('http://127.0.0.1:8787/api/v1/events/stream')],
    [
      'XMLHttpRequest',
      () => {
        const xhr = new XMLHttpRequest();
        xhr.open('GET', 'http://127.0.0.1:8787/api/v1/admin/access');
      },
    ],
  ])('refuses a real %s, naming the URL, and marks the test as failed', async (kind, send) => {
    const error = await (async () => send())().catch((e: unknown) => e);
    expect(String(error)).toContain('http://127.0.0.1:8787/api/v1/');
    // The error may be swallowed by the code under test; the record still fails the test.
    expect(attempts.splice(0)).toEqual([expect.stringContaining(`${kind} http://127.0.0.1:8787/api/v1/`)]);
  });

  it('still reads a data: URL, which goes nowhere', async () => {
    await expect((await fetch('data:text/plain,ok')).text()).resolves.toBe('ok');
    expect(attempts).toEqual([]);
  });
});
