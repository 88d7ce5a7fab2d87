// The main window's events stream.
import { API_BASE_URL, sessionToken } from '../api';
import { createLiveClient, type LiveClient } from './live-client';

export const liveClient: LiveClient = createLiveClient({
  baseUrl: API_BASE_URL,
  currentToken: sessionToken,
  open: (url) => new EventSource(url),
});

export const connectLive = (): void => liveClient.connect();
export const subscribe: LiveClient['subscribe'] = (listener) => liveClient.subscribe(listener);
export const subscribeStatus: LiveClient['subscribeStatus'] = (listener) => liveClient.subscribeStatus(listener);
export const getStatus: LiveClient['getStatus'] = () => liveClient.getStatus();
