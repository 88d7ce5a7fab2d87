import { useEffect, useRef } from 'react';
import { liveClient } from './live';
import type { LiveClient, LiveListener } from './live-client';

/** Subscribes the page while it is shown; each event reaches the page's latest handler. */
export function useLiveEvents(handler: LiveListener, client: LiveClient = liveClient): void {
  const latest = useRef(handler);
  useEffect(() => {
    latest.current = handler;
  });
  useEffect(() => client.subscribe((event) => latest.current(event)), [client]);
}
