// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { backoffDelay, createLiveClient, globalTimers } from './live-client';
import type { LiveEvent, StreamStatus } from './live-event';
import { createFakeStreams } from './testing';

const SYNC_CONNECTED: LiveEvent = { event_type: 'SYNC', event: 'REQUIRED', metadata: { reason: 'connected' } };
const CARD = {
  id: 'e-1',
  event_type: 'CARD',
  event: 'PROMOTED',
  metadata: { card_id: 'c-1' },
  created_at: '2025-01-01T10:00:00Z',
};

beforeEach(() => {
  vi.useFakeTimers({ now: 0 });
});
afterEach(() => vi.useRealTimers());

/** A client over fake streams and the fake clock, with a session the test can change. */
function setup() {
  const session = { token: 'tok-ana' as string | null };
  const streams = createFakeStreams();
  const target = new EventTarget();
  const refusals: unknown[] = [];
  target.addEventListener('auth:unauthorized', (event) => refusals.push((event as CustomEvent).detail));
  const client = createLiveClient({
    baseUrl: 'http://svc/api/v1',
    currentToken: () => session.token,
    open: (url) => streams.open(url),
    timers: globalTimers,
    target,
  });
  const events: LiveEvent[] = [];
  const statuses: StreamStatus[] = [];
  client.subscribeStatus((status) => statuses.push(status));
  return {
    client,
    session,
    streams,
    events,
    statuses,
    refusals,
    listen: () => client.subscribe((e) => events.push(e)),
  };
}

/** Every stream the client opens fails at once, as with the service down. */
function failEveryOpen(streams: ReturnType<typeof createFakeStreams>, client: { connect(): void }) {
  const opened = streams.open;
  streams.open = (url) => {
    const stream = opened(url);
    queueMicrotask(() => stream.fire('error'));
    return stream;
  };
  client.connect();
}

describe('back-off while the service is down', () => {
  it('spaces the attempts 1, 2, 4, 8, 15, 15 s and never shows "connecting" again', async () => {
    const { client, streams, statuses } = setup();
    failEveryOpen(streams, client);
    await vi.advanceTimersByTimeAsync(61_000);
    const times = streams.all.map((s) => s.openedAt);
    const gaps = times.slice(1).map((t, i) => t - (times[i] ?? 0));
    expect(gaps).toEqual([1000, 2000, 4000, 8000, 15_000, 15_000, 15_000]);
    expect(statuses).toEqual(['connecting', 'reconnecting', 'degraded']);
    expect(streams.all.slice(0, -1).every((s) => s.closed)).toBe(true);
  });

  it.each([0, 1, 2, 3, 4, 5, 9])('waits min(15 s, 2^min(attempts, 4) s) after %i attempts', (attempts) => {
    expect(backoffDelay(attempts)).toBe(Math.min(15_000, 1000 * 2 ** Math.min(attempts, 4)));
  });

  it('turns "RECONECTANDO" into "CONEXÃO INSTÁVEL" exactly 15 s after the trouble began', async () => {
    const { client, streams } = setup();
    failEveryOpen(streams, client);
    await vi.advanceTimersByTimeAsync(14_999);
    expect(client.getStatus()).toBe('reconnecting');
    await vi.advanceTimersByTimeAsync(1);
    expect(client.getStatus()).toBe('degraded');
  });

  it('keeps retrying when opening the stream itself throws', async () => {
    const { client, streams } = setup();
    let refuse = true;
    const opened = streams.open;
    streams.open = (url) => {
      if (refuse) throw new Error('no EventSource');
      return opened(url);
    };
    client.connect();
    expect(client.getStatus()).toBe('reconnecting');
    await vi.advanceTimersByTimeAsync(3000); // attempts at 1 s and 3 s
    refuse = false;
    await vi.advanceTimersByTimeAsync(4000);
    expect(streams.all).toHaveLength(1);
    streams.last().fire('open');
    expect(client.getStatus()).toBe('live');
  });

  it('comes back live when the service returns, and starts the back-off afresh', async () => {
    const { client, streams, events, listen } = setup();
    listen();
    streams.last().fire('error');
    await vi.advanceTimersByTimeAsync(1000);
    streams.last().fire('error');
    await vi.advanceTimersByTimeAsync(2000);
    expect(streams.all).toHaveLength(3);
    streams.last().fire('open');
    expect(client.getStatus()).toBe('live');

    streams.last().fire('error');
    await vi.advanceTimersByTimeAsync(999);
    expect(streams.all).toHaveLength(3);
    await vi.advanceTimersByTimeAsync(1);
    expect(streams.all).toHaveLength(4);
    expect(events).toEqual([SYNC_CONNECTED]);
  });
});

describe('the synthetic SYNC', () => {
  it('reaches every listener once per time the stream becomes live, never for a stream that stays live', async () => {
    const { client, streams, events, listen } = setup();
    listen();
    const second: LiveEvent[] = [];
    client.subscribe((e) => second.push(e));
    expect(streams.all).toHaveLength(1); // one connection per window, however many subscribe

    const first = streams.last();
    first.fire('open');
    first.fire('message', JSON.stringify(CARD));
    first.fire('stream-status', '{"state":"live"}');
    first.fire('message', JSON.stringify(CARD));
    expect(events).toEqual([SYNC_CONNECTED, CARD, CARD]);

    first.fire('error');
    await vi.advanceTimersByTimeAsync(1000);
    const again = streams.last();
    // The first message may beat the open event; both still make one SYNC.
    again.fire('message', JSON.stringify(CARD));
    again.fire('open');
    again.fire('stream-status', '{"state":"live"}');
    expect(events).toEqual([SYNC_CONNECTED, CARD, CARD, SYNC_CONNECTED, CARD]);
    expect(second).toEqual(events);
  });

  it('stops delivering to a listener that unsubscribed', () => {
    const { client, streams } = setup();
    const seen: LiveEvent[] = [];
    const unsubscribe = client.subscribe((e) => seen.push(e));
    streams.last().fire('open');
    unsubscribe();
    streams.last().fire('message', JSON.stringify(CARD));
    expect(seen).toEqual([SYNC_CONNECTED]);
  });
});

describe('messages', () => {
  it.each([
    ['invalid JSON', '{"event_type": "CARD",'],
    ['a JSON value that is not an event', '42'],
  ])('ignores %s without touching the connection or its watchdog', async (_case, data) => {
    const { client, streams, events, listen } = setup();
    listen();
    streams.last().fire('open');
    await vi.advanceTimersByTimeAsync(40_000);
    streams.last().fire('message', data);
    expect(events).toEqual([SYNC_CONNECTED]);
    expect(client.getStatus()).toBe('live');
    expect(streams.last().closed).toBe(false);
    // It was no sign of life either: the watchdog still fires 45 s after the open.
    await vi.advanceTimersByTimeAsync(5000);
    expect(streams.all[0]?.closed).toBe(true);
  });

  it('opens the stream with the URL-encoded token in the query', () => {
    const { client, session, streams } = setup();
    session.token = 'a+b/c=';
    client.connect();
    expect(streams.last().url).toBe('http://svc/api/v1/events/stream?token=a%2Bb%2Fc%3D');
  });

  it('ignores the events of a connection it replaced', async () => {
    const { client, streams, events, listen } = setup();
    listen();
    const old = streams.last();
    client.reconnect();
    expect(old.closed).toBe(true);
    old.closed = false; // a late callback from the replaced connection
    old.fire('open');
    old.fire('message', JSON.stringify(CARD));
    old.fire('error');
    old.fire('auth-expired', '{}');
    expect(events).toEqual([]);
    expect(client.getStatus()).toBe('connecting');
    await vi.advanceTimersByTimeAsync(20_000);
    expect(streams.all).toHaveLength(2);
  });
});

describe('silent and degraded connections', () => {
  it('replaces a connection that stays silent for 45 s; each status message postpones that', async () => {
    const { client, streams } = setup();
    client.connect();
    const first = streams.last();
    first.fire('open');
    await vi.advanceTimersByTimeAsync(30_000);
    first.fire('stream-status', '{"state":"anything"}'); // unknown states only count as a sign of life
    await vi.advanceTimersByTimeAsync(44_999);
    expect(first.closed).toBe(false);
    expect(client.getStatus()).toBe('live');
    await vi.advanceTimersByTimeAsync(1);
    expect(first.closed).toBe(true);
    expect(client.getStatus()).toBe('reconnecting');
    await vi.advanceTimersByTimeAsync(1000);
    expect(streams.all).toHaveLength(2);
  });

  it('also replaces a connection that never opens', async () => {
    const { client, streams } = setup();
    client.connect();
    await vi.advanceTimersByTimeAsync(45_000);
    expect(streams.all[0]?.closed).toBe(true);
    expect(client.getStatus()).toBe('reconnecting');
  });

  it.each<[string, (s: ReturnType<typeof createFakeStreams>['all'][number]) => void, StreamStatus]>([
    ['nothing else arrives', () => {}, 'degraded'],
    ['a "live" status arrives', (s) => s.fire('stream-status', '{"state":"live"}'), 'live'],
    ['a message arrives', (s) => s.fire('message', JSON.stringify(CARD)), 'live'],
  ])('after a "degraded" status shows reconnecting at once, then 15 s later: %s', async (_case, meanwhile, after) => {
    const { client, streams } = setup();
    client.connect();
    const stream = streams.last();
    stream.fire('open');
    stream.fire('stream-status', '{"state":"degraded"}');
    expect(client.getStatus()).toBe('reconnecting');
    expect(stream.closed).toBe(false);
    await vi.advanceTimersByTimeAsync(10_000);
    meanwhile(stream);
    await vi.advanceTimersByTimeAsync(5_000);
    expect(client.getStatus()).toBe(after);
  });
});

describe('sessions', () => {
  it('connects at once with a new account while a reconnect is pending, restarting the back-off', async () => {
    const { client, session, streams, statuses } = setup();
    failEveryOpen(streams, client);
    await vi.advanceTimersByTimeAsync(7000 + 100); // attempts at 1, 3 and 7 s; the next waits 8 s
    const before = streams.all.length;

    client.connect(); // same account: the back-off keeps running
    expect(streams.all).toHaveLength(before);

    session.token = 'tok-bia';
    client.connect();
    expect(streams.all).toHaveLength(before + 1);
    expect(streams.last().token).toBe('tok-bia');
    expect(statuses.at(-1)).toBe('connecting');

    await vi.advanceTimersByTimeAsync(1000); // the new account's first retry comes after 1 s, not 8 s
    expect(streams.all).toHaveLength(before + 2);
    expect(streams.all.slice(before).map((s) => s.token)).toEqual(['tok-bia', 'tok-bia']);
  });

  it('closes the stream and hides the indicator on sign-out, and stays off', async () => {
    const { client, session, streams } = setup();
    client.connect();
    streams.last().fire('open');
    session.token = null;
    client.connect();
    expect(streams.last().closed).toBe(true);
    expect(client.getStatus()).toBe('off');
    await vi.advanceTimersByTimeAsync(120_000);
    expect(streams.all).toHaveLength(1);
  });

  it('signs out when the stream refuses the current token, and stops', async () => {
    const { client, streams, refusals } = setup();
    client.connect();
    streams.last().fire('auth-expired', '{"detail":"Sessão expirada. Entre novamente."}');
    streams.last().fire('error'); // the service closes the stream after refusing
    expect(refusals).toEqual([{ status: 401 }]);
    expect(client.getStatus()).toBe('off');
    await vi.advanceTimersByTimeAsync(120_000);
    expect(streams.all).toHaveLength(1);
  });

  it('ignores a refusal meant for an older token', () => {
    const { client, session, streams, refusals } = setup();
    client.connect();
    streams.last().fire('open');
    session.token = 'tok-bia'; // the account changed; the app root has not reconnected yet
    streams.last().fire('auth-expired', '{}');
    expect(refusals).toEqual([]);
    expect(client.getStatus()).toBe('live');
  });

  it('starts a later session afresh after a sign-out in the middle of the back-off', async () => {
    const { client, session, streams } = setup();
    failEveryOpen(streams, client);
    await vi.advanceTimersByTimeAsync(7100);
    session.token = null;
    client.connect();
    session.token = 'tok-bia';
    client.disconnect();
    client.connect();
    expect(client.getStatus()).toBe('connecting');
    const opened = streams.all.length;
    await vi.advanceTimersByTimeAsync(1000);
    expect(streams.all).toHaveLength(opened + 1);
  });
});
