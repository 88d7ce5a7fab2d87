/** One change notice of the service's events stream. */
export interface LiveEvent {
  id?: unknown;
  /** Group in capitals ("CARD", "STUDY", …); "SYNC" asks every page to reload. */
  event_type: string;
  event: string;
  metadata: Record<string, unknown>;
  created_at?: unknown;
}

export type StreamStatus = 'off' | 'connecting' | 'live' | 'reconnecting' | 'degraded';

export const SYNC = 'SYNC';

/** Sent by the client itself whenever the stream becomes live again: events may have been missed. */
export function connectedSync(): LiveEvent {
  return { event_type: SYNC, event: 'REQUIRED', metadata: { reason: 'connected' } };
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** A message's data as a live event; none when it is not a JSON object. */
export function parseLiveEvent(data: unknown): LiveEvent | null {
  if (typeof data !== 'string') return null;
  let value: unknown;
  try {
    value = JSON.parse(data);
  } catch {
    return null;
  }
  if (!isObject(value)) return null;
  return {
    ...value,
    event_type: typeof value.event_type === 'string' ? value.event_type : '',
    event: typeof value.event === 'string' ? value.event : '',
    metadata: isObject(value.metadata) ? value.metadata : {},
  };
}

/** The `state` of a "stream-status" message; none when unreadable. */
export function parseStreamState(data: unknown): string | null {
  if (typeof data !== 'string') return null;
  try {
    const value: unknown = JSON.parse(data);
    return isObject(value) && typeof value.state === 'string' ? value.state : '';
  } catch {
    return null;
  }
}
