import { randomUUID } from 'node:crypto';

/** One change notice, as the events stream sends it. */
export interface LiveEvent {
  id: string;
  /** Group in capitals: "CARD", "QUEST", "STUDY", …; "SYNC" asks every page to reload. */
  event_type: string;
  event: string;
  metadata: Record<string, unknown>;
  created_at: string;
}

export type EventListener = (event: LiveEvent) => void;

/**
 * Where every write announces its change. Route modules publish through
 * `app.events.publish(request.user!.user_id, "CARD", "MOVED", { card_id })`;
 * the open streams of that user pass it on.
 */
export class EventBus {
  #listeners = new Map<EventListener, string | undefined>();
  readonly #now: () => Date;

  /** `now` stamps each event: the service's clock. */
  constructor(now: () => Date) {
    this.#now = now;
  }

  publish(userId: string, eventType: string, event: string, metadata: Record<string, unknown> = {}): LiveEvent {
    const notice: LiveEvent = {
      id: randomUUID(),
      event_type: eventType,
      event,
      metadata,
      created_at: this.#now().toISOString(),
    };
    for (const [listener, wanted] of [...this.#listeners]) {
      if (wanted === undefined || wanted === userId) listener(notice);
    }
    return notice;
  }

  /** Listens to one user's events, or to everyone's without a user id. Returns the unsubscribe. */
  subscribe(userId: string | undefined, listener: EventListener): () => void {
    this.#listeners.set(listener, userId);
    return () => this.#listeners.delete(listener);
  }
}
