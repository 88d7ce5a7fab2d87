// One events-stream connection per window: opens it while someone is signed in,
// reconnects with back-off, reports how healthy it is and hands every notice to
// the listeners. Every connection callback first checks that its connection is
// still the current one, and account changes are told apart by the token.
import { raiseUnauthorized } from '../base/events';
import { connectedSync, parseLiveEvent, parseStreamState, type LiveEvent, type StreamStatus } from './live-event';

export const DEGRADE_AFTER_MS = 15_000;
export const WATCHDOG_MS = 45_000;
export const MAX_BACKOFF_MS = 15_000;

/** 1 s, 2 s, 4 s, 8 s, then 15 s for every further attempt. */
export function backoffDelay(attempts: number): number {
  return Math.min(MAX_BACKOFF_MS, 1000 * 2 ** Math.min(attempts, 4));
}

/** What the client needs of a server-sent events connection (a browser EventSource fits). */
export interface StreamConnection {
  addEventListener(type: string, listener: (event: Event) => void): void;
  close(): void;
}

export type TimerId = ReturnType<typeof setTimeout>;

export interface Timers {
  setTimeout(callback: () => void, ms: number): TimerId;
  clearTimeout(id: TimerId): void;
}

export const globalTimers: Timers = {
  setTimeout: (callback, ms) => setTimeout(callback, ms),
  clearTimeout: (id) => clearTimeout(id),
};

export interface LiveClientOptions {
  /** Service base URL; the stream is at /events/stream under it. */
  baseUrl: string;
  currentToken(): string | null;
  /** Opens the stream; the URL carries the token, so it must never be logged. */
  open(url: string): StreamConnection;
  timers?: Timers;
  /** Where `auth:unauthorized` is raised. */
  target?: EventTarget;
}

export type LiveListener = (event: LiveEvent) => void;
export type StatusListener = (status: StreamStatus) => void;

export interface LiveClient {
  connect(): void;
  reconnect(): void;
  disconnect(): void;
  /** Adds an event listener and connects. Returns the unsubscribe. */
  subscribe(listener: LiveListener): () => void;
  subscribeStatus(listener: StatusListener): () => void;
  getStatus(): StreamStatus;
}

const dataOf = (event: Event): unknown => (event as MessageEvent).data;

export function createLiveClient({
  baseUrl,
  currentToken,
  open,
  timers = globalTimers,
  target = typeof window === 'undefined' ? new EventTarget() : window,
}: LiveClientOptions): LiveClient {
  let connection: StreamConnection | null = null;
  let connectionToken: string | null = null;
  let status: StreamStatus = 'off';
  let wanted = false;
  let attempts = 0;
  let pendingToken: string | null = null;
  let reconnectTimer: TimerId | null = null;
  let degradeTimer: TimerId | null = null;
  let watchdogTimer: TimerId | null = null;
  const listeners = new Set<LiveListener>();
  const statusListeners = new Set<StatusListener>();

  const setStatus = (next: StreamStatus) => {
    if (next === status) return;
    status = next;
    for (const listener of [...statusListeners]) listener(next);
  };

  const emit = (event: LiveEvent) => {
    for (const listener of [...listeners]) listener(event);
  };

  const stopWatchdog = () => {
    if (watchdogTimer !== null) timers.clearTimeout(watchdogTimer);
    watchdogTimer = null;
  };

  const close = () => {
    stopWatchdog();
    const closing = connection;
    connection = null;
    connectionToken = null;
    closing?.close();
  };

  const clearTimers = () => {
    if (reconnectTimer !== null) timers.clearTimeout(reconnectTimer);
    if (degradeTimer !== null) timers.clearTimeout(degradeTimer);
    reconnectTimer = null;
    degradeTimer = null;
    pendingToken = null;
  };

  const trouble = () => {
    if (status !== 'degraded') setStatus('reconnecting');
    degradeTimer ??= timers.setTimeout(() => {
      degradeTimer = null;
      if (wanted) setStatus('degraded');
    }, DEGRADE_AFTER_MS);
  };

  const scheduleReconnect = () => {
    if (!wanted) return;
    pendingToken = currentToken();
    close();
    trouble();
    if (reconnectTimer !== null) return;
    const delay = backoffDelay(attempts);
    attempts += 1;
    reconnectTimer = timers.setTimeout(() => {
      reconnectTimer = null;
      pendingToken = null;
      connect();
    }, delay);
  };

  const armWatchdog = (watched: StreamConnection) => {
    stopWatchdog();
    watchdogTimer = timers.setTimeout(() => {
      watchdogTimer = null;
      if (watched === connection) scheduleReconnect();
    }, WATCHDOG_MS);
  };

  const becameLive = (from: StreamConnection) => {
    if (from !== connection || !wanted) return;
    const wasLive = status === 'live';
    clearTimers();
    attempts = 0;
    setStatus('live');
    armWatchdog(from);
    if (!wasLive) emit(connectedSync());
  };

  const stopFor = (reason: 'signed-out' | 'refused') => {
    wanted = false;
    // The next session starts with a fresh back-off and shows "connecting".
    attempts = 0;
    clearTimers();
    close();
    setStatus('off');
    if (reason === 'refused') raiseUnauthorized(target);
  };

  function connect(): void {
    const token = currentToken();
    if (!token) {
      stopFor('signed-out');
      return;
    }
    wanted = true;
    if (connection !== null && connectionToken === token) return;
    if (reconnectTimer !== null) {
      // Let the back-off run for this account; another account starts afresh.
      if (pendingToken === token) return;
      clearTimers();
      attempts = 0;
    }
    close();
    if (attempts === 0) setStatus('connecting');

    let opened: StreamConnection;
    try {
      opened = open(`${baseUrl}/events/stream?token=${encodeURIComponent(token)}`);
    } catch {
      scheduleReconnect();
      return;
    }
    connection = opened;
    connectionToken = token;
    armWatchdog(opened);

    const current = () => opened === connection;
    opened.addEventListener('open', () => becameLive(opened));
    opened.addEventListener('error', () => {
      if (current()) scheduleReconnect();
    });
    opened.addEventListener('auth-expired', () => {
      // A refusal of an older token says nothing about the current session.
      if (current() && connectionToken === currentToken()) stopFor('refused');
    });
    opened.addEventListener('message', (event) => {
      if (!current() || !wanted) return;
      const live = parseLiveEvent(dataOf(event));
      if (!live) return;
      becameLive(opened);
      emit(live);
    });
    opened.addEventListener('stream-status', (event) => {
      if (!current() || !wanted) return;
      const state = parseStreamState(dataOf(event));
      if (state === null) return;
      armWatchdog(opened);
      if (state === 'live') becameLive(opened);
      else if (state === 'degraded') trouble();
    });
  }

  function disconnect(): void {
    wanted = false;
    attempts = 0;
    clearTimers();
    close();
    setStatus('off');
  }

  return {
    connect,
    disconnect,
    reconnect() {
      if (!currentToken()) {
        disconnect();
        return;
      }
      clearTimers();
      close();
      attempts = 0;
      connect();
    },
    subscribe(listener) {
      listeners.add(listener);
      connect();
      return () => listeners.delete(listener);
    },
    subscribeStatus(listener) {
      statusListeners.add(listener);
      return () => statusListeners.delete(listener);
    },
    getStatus: () => status,
  };
}
