// Reloads a page when the service reports a relevant change, when the window
// comes back and on a timer. Requests arriving close together make one run, and
// the page's loader never runs twice at once: what arrives during a run makes
// exactly one more run afterwards. The timer rests while the events stream is
// live: the stream then reloads on every relevant change, and its reconnection
// sends a SYNC that reloads everything.
import type { LiveClient, LiveListener } from '../live/live-client';
import { SYNC, type LiveEvent } from '../live/live-event';
import { NATIVE_RESUME } from '../base/events';

export const COALESCE_MS = 350;
export const REFRESH_INTERVAL_MS = 30_000;

export interface LiveRefreshOptions {
  loader: () => Promise<unknown>;
  /**
   * Live events that concern the page: a group ("CARD") matches every event of
   * the group, "group.event" ("MEMORY.WRITTEN") only that one; "SYNC" always does.
   */
  eventTypes: readonly string[];
  intervalMs?: number;
  /** Subscribes to live events; gives the unsubscribe. */
  subscribe: (listener: LiveListener) => () => void;
  /** The events stream's status; without it the stream counts as never live and the timer always runs. */
  stream?: Pick<LiveClient, 'getStatus' | 'subscribeStatus'>;
  win?: Window;
  timers?: {
    setTimeout(callback: () => void, ms: number): ReturnType<typeof setTimeout>;
    clearTimeout(id: ReturnType<typeof setTimeout>): void;
    setInterval(callback: () => void, ms: number): ReturnType<typeof setInterval>;
    clearInterval(id: ReturnType<typeof setInterval>): void;
  };
}

export interface LiveRefresh {
  /** The page is gone: no more runs. */
  stop(): void;
}

const defaultTimers: NonNullable<LiveRefreshOptions['timers']> = {
  setTimeout: (callback, ms) => setTimeout(callback, ms),
  clearTimeout: (id) => clearTimeout(id),
  setInterval: (callback, ms) => setInterval(callback, ms),
  clearInterval: (id) => clearInterval(id),
};

/** True when `event` is "SYNC" or one of `types`, by its group or by "group.event". */
export function concernsPage(event: LiveEvent, types: ReadonlySet<string>): boolean {
  return event.event_type === SYNC || types.has(event.event_type) || types.has(`${event.event_type}.${event.event}`);
}

/** Registers a page for the lifetime of the page; the page's first load is its own. */
export function registerLiveRefresh({
  loader,
  eventTypes,
  intervalMs = REFRESH_INTERVAL_MS,
  subscribe,
  stream,
  win = window,
  timers = defaultTimers,
}: LiveRefreshOptions): LiveRefresh {
  const doc = win.document;
  const types = new Set(eventTypes);
  let gone = false;
  let forced = false;
  let running = false;
  let again = false;
  let scheduled: ReturnType<typeof setTimeout> | null = null;

  const hidden = () => doc.visibilityState === 'hidden';

  const requestRun = (force: boolean) => {
    if (force) forced = true;
    if (gone || scheduled !== null) return;
    if (!force && hidden()) return;
    scheduled = timers.setTimeout(() => void run(), COALESCE_MS);
  };

  const run = async () => {
    scheduled = null;
    if (gone || (hidden() && !forced)) return;
    if (running) {
      again = true;
      return;
    }
    forced = false;
    running = true;
    try {
      await loader();
    } catch {
      // The page's own loads report their failures; a background refresh stays quiet.
    } finally {
      running = false;
    }
    if (again && !gone) {
      again = false;
      requestRun(false);
    }
  };

  const forcedRequest = () => requestRun(true);
  const onVisibility = () => {
    if (doc.visibilityState === 'visible') forcedRequest();
  };
  const unsubscribe = subscribe((event: LiveEvent) => {
    if (concernsPage(event, types)) forcedRequest();
  });
  const windowEvents = ['focus', 'online', NATIVE_RESUME];
  for (const name of windowEvents) win.addEventListener(name, forcedRequest);
  doc.addEventListener('visibilitychange', onVisibility);

  // The interval timer runs only while the stream is not live, and starts a whole interval afresh each time.
  let interval: ReturnType<typeof setInterval> | null = null;
  const followStream = () => {
    const live = !gone && stream?.getStatus() === 'live';
    if (live && interval !== null) {
      timers.clearInterval(interval);
      interval = null;
    } else if (!live && !gone && interval === null) {
      interval = timers.setInterval(() => requestRun(false), intervalMs);
    }
  };
  const unsubscribeStatus = stream?.subscribeStatus(followStream);
  followStream();

  return {
    stop() {
      if (gone) return;
      gone = true;
      if (interval !== null) timers.clearInterval(interval);
      interval = null;
      unsubscribeStatus?.();
      if (scheduled !== null) timers.clearTimeout(scheduled);
      scheduled = null;
      unsubscribe();
      for (const name of windowEvents) win.removeEventListener(name, forcedRequest);
      doc.removeEventListener('visibilitychange', onVisibility);
    },
  };
}
