// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { LiveClient, LiveEvent, LiveListener, SyncAnswer } from '../../core/live';
import { createOwnSyncs } from './own-syncs';

const AT = '2026-12-16T21:30:00.000Z';
const later = (ms: number) => new Date(Date.parse(AT) + ms).toISOString();

const syncEvent = (fields: Partial<LiveEvent> & { forced?: boolean } = {}): LiveEvent => ({
  event_type: 'SYNC',
  event: 'COMPLETED',
  metadata: { forced: fields.forced ?? false },
  created_at: AT,
  ...fields,
});

/** A live client whose events the test sends; `seen` holds what reached the page. */
function fakeLive(reloading = false) {
  let listener: LiveListener = () => {};
  const live: LiveClient = {
    connect: () => {},
    reconnect: () => {},
    disconnect: () => {},
    subscribe: (added) => ((listener = added), () => {}),
    subscribeStatus: () => () => {},
    getStatus: () => 'live',
  };
  const own = createOwnSyncs();
  const seen: LiveEvent[] = [];
  own.filter(live, () => reloading).subscribe((event) => seen.push(event));
  const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
  return { own, seen, send: (event: LiveEvent) => listener(event), flush };
}

const answer = (fields: Partial<SyncAnswer> = {}): SyncAnswer => ({ forced: false, syncedAt: AT, ...fields });

describe('own syncs', () => {
  it.each<[string, LiveEvent, boolean]>([
    ['the event of our sync', syncEvent(), false],
    ['our sync stamped a few ms apart', syncEvent({ created_at: later(3) }), false],
    ['a sync of another moment', syncEvent({ created_at: later(5_000) }), true],
    ['a forced sync of someone else', syncEvent({ forced: true }), true],
    ['the stream reconnecting', { event_type: 'SYNC', event: 'REQUIRED', metadata: { reason: 'connected' } }, true],
    ['an event without a time', syncEvent({ created_at: undefined }), true],
  ])('%s: passed on to the page: %s', async (_case, event, passed) => {
    const { own, seen, send, flush } = fakeLive();
    await own.track(Promise.resolve(answer()));
    send(event);
    await flush();
    expect(seen).toEqual(passed ? [event] : []);
  });

  it('holds a SYNC that comes before our answer, and drops it once the answer shows it was ours', async () => {
    const { own, seen, send, flush } = fakeLive();
    let answered: (value: SyncAnswer) => void = () => {};
    void own.track(new Promise((resolve) => (answered = resolve)));
    send(syncEvent());
    await flush();
    expect(seen).toEqual([]);
    answered(answer());
    await flush();
    expect(seen).toEqual([]);
  });

  it('passes on a held SYNC when our sync failed, and every other event at once', async () => {
    const { own, seen, send, flush } = fakeLive();
    let failed: (error: Error) => void = () => {};
    own.track(new Promise((_resolve, reject) => (failed = reject))).catch(() => undefined);
    const card: LiveEvent = { event_type: 'CARD', event: 'MOVED', metadata: {} };
    send(syncEvent());
    send(card);
    expect(seen).toEqual([card]);
    failed(new Error('offline'));
    await flush();
    expect(seen).toEqual([card, syncEvent()]);
  });

  it.each([
    [true, []],
    [false, [{ event_type: 'SYNC', event: 'REQUIRED', metadata: { reason: 'connected' } }]],
  ])('the stream reconnecting while a full load is on its way (%s): passed on %j', (reloading, expected) => {
    const { seen, send } = fakeLive(reloading);
    send({ event_type: 'SYNC', event: 'REQUIRED', metadata: { reason: 'connected' } });
    expect(seen).toEqual(expected);
  });

  it('takes each answer once: a second event alike is not ours', async () => {
    const { own, seen, send, flush } = fakeLive();
    await own.track(Promise.resolve(answer()));
    send(syncEvent());
    send(syncEvent({ created_at: later(1) }));
    await flush();
    expect(seen).toEqual([syncEvent({ created_at: later(1) })]);
  });
});
