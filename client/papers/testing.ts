// Helpers of the paper pages' tests: an events stream that is always live and
// whose events the test sends, and the printing of measured figures.
import type { LiveClient, LiveListener } from '../core/live';

export function fakeLive() {
  const listeners = new Set<LiveListener>();
  const client: LiveClient = {
    connect: () => undefined,
    reconnect: () => undefined,
    disconnect: () => undefined,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    subscribeStatus: () => () => undefined,
    getStatus: () => 'live',
  };
  const send = (eventType: string, event: string, metadata: Record<string, unknown> = {}) => {
    for (const listener of listeners) listener({ event_type: eventType, event, metadata });
  };
  return { client, send };
}

/** Prints a measured figure with the test output (the tests assert only generous bounds). */
export const figure = (text: string) => void process.stdout.write(`${text}\n`);
