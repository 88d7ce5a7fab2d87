import { useEffect, useRef } from 'react';
import { liveClient } from '../live/live';
import type { LiveClient } from '../live/live-client';
import { registerLiveRefresh, REFRESH_INTERVAL_MS } from './live-refresh';

/**
 * Reloads the page through `loader` (its latest version) on the given live
 * events (groups or "group.event"), window returns and, while the events stream
 * is not live, every `intervalMs`, as long as the page is shown.
 */
export function useLiveRefresh(
  loader: () => Promise<unknown>,
  eventTypes: readonly string[],
  intervalMs: number = REFRESH_INTERVAL_MS,
  client: LiveClient = liveClient,
): void {
  const latest = useRef(loader);
  useEffect(() => {
    latest.current = loader;
  });
  const typesKey = eventTypes.join('\n');
  useEffect(() => {
    const registration = registerLiveRefresh({
      loader: () => latest.current(),
      eventTypes: typesKey === '' ? [] : typesKey.split('\n'),
      intervalMs,
      subscribe: client.subscribe,
      stream: client,
    });
    return () => registration.stop();
  }, [typesKey, intervalMs, client]);
}
