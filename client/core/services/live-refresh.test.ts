import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { LiveListener, StatusListener } from '../live/live-client';
import type { StreamStatus } from '../live/live-event';
import { registerLiveRefresh, type LiveRefresh } from './live-refresh';

let registration: LiveRefresh | undefined;

beforeEach(() => {
  vi.useFakeTimers();
  setVisibility('visible', false);
});
afterEach(() => {
  registration?.stop();
  registration = undefined;
  vi.useRealTimers();
});

function setVisibility(state: DocumentVisibilityState, announce = true) {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
  if (announce) document.dispatchEvent(new Event('visibilitychange'));
}

/** A stream status the test sets by hand. */
function fakeStream(initial: StreamStatus) {
  let status = initial;
  const listeners = new Set<StatusListener>();
  return {
    getStatus: () => status,
    subscribeStatus(listener: StatusListener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    set(next: StreamStatus) {
      status = next;
      for (const listener of [...listeners]) listener(next);
    },
    listeners,
  };
}

/** A page registered with a loader whose runs the test finishes by hand. */
function setup(eventTypes: string[] = ['CARD'], intervalMs?: number, stream?: ReturnType<typeof fakeStream>) {
  let listener: LiveListener = () => {};
  const runs: Array<() => void> = [];
  let active = 0;
  let mostAtOnce = 0;
  const loader = vi.fn(
    () =>
      new Promise<void>((resolve) => {
        active += 1;
        mostAtOnce = Math.max(mostAtOnce, active);
        runs.push(() => {
          active -= 1;
          resolve();
        });
      }),
  );
  const unsubscribe = vi.fn();
  registration = registerLiveRefresh({
    loader,
    eventTypes,
    intervalMs,
    stream,
    subscribe: (l) => {
      listener = l;
      return unsubscribe;
    },
  });
  const event = (type: string, name = 'X') => listener({ event_type: type, event: name, metadata: {} });
  const finish = async () => {
    runs.shift()?.();
    await vi.advanceTimersByTimeAsync(0);
  };
  return { loader, event, finish, unsubscribe, mostAtOnce: () => mostAtOnce };
}

describe('live refresh', () => {
  it('makes one run 350 ms after a burst of events', async () => {
    const { loader, event } = setup();
    event('CARD');
    await vi.advanceTimersByTimeAsync(200);
    event('SYNC');
    event('CARD');
    await vi.advanceTimersByTimeAsync(149);
    expect(loader).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(loader).toHaveBeenCalledTimes(1);
  });

  it('runs exactly once more after events that arrive during a run, never two loads at once', async () => {
    const { loader, event, finish, mostAtOnce } = setup();
    event('CARD');
    await vi.advanceTimersByTimeAsync(350);
    for (let i = 0; i < 3; i++) {
      event('CARD');
      await vi.advanceTimersByTimeAsync(400);
    }
    expect(loader).toHaveBeenCalledTimes(1);
    await finish();
    await vi.advanceTimersByTimeAsync(349);
    expect(loader).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(loader).toHaveBeenCalledTimes(2);
    await finish();
    await vi.advanceTimersByTimeAsync(5000);
    expect(loader).toHaveBeenCalledTimes(2);
    expect(mostAtOnce()).toBe(1);
  });

  it('keeps going after a failed load', async () => {
    let fail = true;
    const loader = vi.fn(() => (fail ? Promise.reject(new Error('offline')) : Promise.resolve()));
    let listener: LiveListener = () => {};
    registration = registerLiveRefresh({ loader, eventTypes: [], subscribe: (l) => ((listener = l), () => {}) });
    listener({ event_type: 'SYNC', event: 'REQUIRED', metadata: {} });
    await vi.advanceTimersByTimeAsync(350);
    fail = false;
    listener({ event_type: 'SYNC', event: 'REQUIRED', metadata: {} });
    await vi.advanceTimersByTimeAsync(350);
    expect(loader).toHaveBeenCalledTimes(2);
  });

  it.each<[string, (e: (type: string) => void) => void, number]>([
    ['an event of another type', (e) => e('QUEST'), 0],
    ['an event of its own type', (e) => e('CARD'), 1],
    ['SYNC, whatever the page listens to', (e) => e('SYNC'), 1],
    ['window focus', () => window.dispatchEvent(new Event('focus')), 1],
    ['coming back online', () => window.dispatchEvent(new Event('online')), 1],
    ['native:resume', () => window.dispatchEvent(new Event('native:resume')), 1],
    ['the window shown again', () => setVisibility('visible'), 1],
  ])('reloads on %s: %i run', async (_case, trigger, expected) => {
    const { loader, event } = setup(['CARD']);
    trigger(event);
    await vi.advanceTimersByTimeAsync(350);
    expect(loader).toHaveBeenCalledTimes(expected);
  });

  it('reloads every period while visible; a hidden window skips the timer but not live events or a resume', async () => {
    const { loader, event, finish } = setup(['CARD'], 30_000);
    await vi.advanceTimersByTimeAsync(30_350);
    expect(loader).toHaveBeenCalledTimes(1);
    await finish();

    setVisibility('hidden');
    await vi.advanceTimersByTimeAsync(90_000);
    expect(loader).toHaveBeenCalledTimes(1);

    event('CARD');
    await vi.advanceTimersByTimeAsync(350);
    expect(loader).toHaveBeenCalledTimes(2);
    await finish();
    window.dispatchEvent(new Event('native:resume'));
    await vi.advanceTimersByTimeAsync(350);
    expect(loader).toHaveBeenCalledTimes(3);
  });

  it('skips a normal run scheduled before the window was hidden', async () => {
    const { loader } = setup(['CARD'], 30_000);
    await vi.advanceTimersByTimeAsync(30_000);
    setVisibility('hidden');
    await vi.advanceTimersByTimeAsync(350);
    expect(loader).not.toHaveBeenCalled();
  });

  it('stops for good when the page goes: no timer, no scheduled run, no events', async () => {
    const { loader, event, unsubscribe } = setup(['CARD'], 30_000);
    event('CARD');
    registration?.stop();
    expect(unsubscribe).toHaveBeenCalledTimes(1);
    event('CARD');
    window.dispatchEvent(new Event('native:resume'));
    await vi.advanceTimersByTimeAsync(120_000);
    expect(loader).not.toHaveBeenCalled();
  });

  it('gives no "again" run to a page that went away during a run', async () => {
    const { loader, event, finish } = setup();
    event('CARD');
    await vi.advanceTimersByTimeAsync(350);
    event('CARD');
    await vi.advanceTimersByTimeAsync(350);
    registration?.stop();
    await finish();
    await vi.advanceTimersByTimeAsync(5000);
    expect(loader).toHaveBeenCalledTimes(1);
  });
  it.each<[string, string[], string, string, number]>([
    ['a group, for any event of it', ['MEMORY'], 'MEMORY', 'DELETED', 1],
    ['"group.event", for that event', ['MEMORY.WRITTEN'], 'MEMORY', 'WRITTEN', 1],
    ['"group.event" of a lesson', ['STUDY.LESSON_COMPLETED'], 'STUDY', 'LESSON_COMPLETED', 1],
    ['"group.event" of teaching', ['TEACHING.READY'], 'TEACHING', 'READY', 1],
    ['"group.event", not for another event of the group', ['MEMORY.WRITTEN'], 'MEMORY', 'DELETED', 0],
    ['"group.event", not for the same event of another group', ['MEMORY.WRITTEN'], 'NOTE', 'WRITTEN', 0],
    ['a group, not for a group that only starts the same', ['CARD'], 'CARDS', 'MOVED', 0],
    ['SYNC, with any event name', ['MEMORY.WRITTEN'], 'SYNC', 'REQUIRED', 1],
  ])('matches %s', async (_case, types, group, name, expected) => {
    const { loader, event } = setup(types);
    event(group, name);
    await vi.advanceTimersByTimeAsync(350);
    expect(loader).toHaveBeenCalledTimes(expected);
  });

  it.each<[StreamStatus, number]>([
    ['live', 0],
    ['connecting', 3],
    ['reconnecting', 3],
    ['degraded', 3],
    ['off', 3],
  ])('with the stream %s, the timer makes %i runs in 95 s', async (status, expected) => {
    const { loader, finish } = setup(['CARD'], 30_000, fakeStream(status));
    for (let second = 0; second < 95; second += 5) {
      await vi.advanceTimersByTimeAsync(5000);
      await finish();
    }
    expect(loader).toHaveBeenCalledTimes(expected);
  });

  it('rests the timer while the stream is live and counts a whole interval again once it is not', async () => {
    const stream = fakeStream('connecting');
    const { loader, event, finish } = setup(['CARD'], 30_000, stream);
    await vi.advanceTimersByTimeAsync(20_000);
    stream.set('live');
    await vi.advanceTimersByTimeAsync(120_000);
    expect(loader).not.toHaveBeenCalled();

    // Live, its events and window returns still reload.
    event('CARD');
    await vi.advanceTimersByTimeAsync(350);
    expect(loader).toHaveBeenCalledTimes(1);
    await finish();
    window.dispatchEvent(new Event('focus'));
    await vi.advanceTimersByTimeAsync(350);
    expect(loader).toHaveBeenCalledTimes(2);
    await finish();

    stream.set('reconnecting');
    await vi.advanceTimersByTimeAsync(29_999);
    expect(loader).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(351);
    expect(loader).toHaveBeenCalledTimes(3);
    await finish();

    // Degraded after reconnecting: the timer goes on at its pace, not started again.
    stream.set('degraded');
    await vi.advanceTimersByTimeAsync(30_000);
    expect(loader).toHaveBeenCalledTimes(4);
    await finish();

    stream.set('live');
    await vi.advanceTimersByTimeAsync(90_000);
    expect(loader).toHaveBeenCalledTimes(4);
  });

  it('stops following the stream status when the page goes', async () => {
    const stream = fakeStream('live');
    const { loader } = setup(['CARD'], 30_000, stream);
    expect(stream.listeners.size).toBe(1);
    registration?.stop();
    expect(stream.listeners.size).toBe(0);
    stream.set('reconnecting');
    await vi.advanceTimersByTimeAsync(90_000);
    expect(loader).not.toHaveBeenCalled();
  });
});
