import { useSyncExternalStore } from 'react';
import { liveClient } from './live';
import type { LiveClient } from './live-client';
import type { StreamStatus } from './live-event';

/** The stream's status, updated on change. */
export function useStreamStatus(client: LiveClient = liveClient): StreamStatus {
  return useSyncExternalStore(client.subscribeStatus, client.getStatus);
}
