export { createLiveApi, triggerSync, type LiveApi, type SyncAnswer } from './live-api';
export { connectLive, getStatus, liveClient, subscribe, subscribeStatus } from './live';
export { createLiveClient, type LiveClient, type LiveListener, type StreamConnection } from './live-client';
export { SYNC, type LiveEvent, type StreamStatus } from './live-event';
export { installLiveTriggers } from './live-triggers';
export { StreamIndicator } from './stream-indicator';
export { useLiveEvents } from './use-live-events';
export { useStreamStatus } from './use-stream-status';
