// The service announces every finished sync with a SYNC event ("COMPLETED",
// metadata `forced`), stamped with the same clock as the sync's answer
// (`synced_at`). The event that follows this page's own sync tells it nothing
// new: what a sync changes, the service announces as events of their own (a
// moved card, a new quest), and the page reloads on those. So the page lets
// its own sync's event pass unseen, and every other SYNC through.
//
// The same holds for the SYNC the events stream sends when it becomes live
// (events may have been missed while it was not) if it comes while a load of
// every record is still on its way: that load was asked for before the stream
// was live and answers after, so it already holds what the stream missed,
// except a change that lands in the moment between the service answering it
// and the stream opening. At start that is the usual case: the page's first
// load and the stream's first connection go out together.
import type { LiveClient, LiveEvent, LiveListener, SyncAnswer } from '../../core/live';

/** How far apart the answer's time and the event's may be (two readings of the service's clock). */
export const OWN_SYNC_SLACK_MS = 1_000;
/** Answers whose event never came (the stream was down) are kept only this many at a time. */
const KEPT_ANSWERS = 4;

const isSyncCompleted = (event: LiveEvent) => event.event_type === 'SYNC' && event.event === 'COMPLETED';
const isReconnection = (event: LiveEvent) =>
  event.event_type === 'SYNC' && event.event === 'REQUIRED' && event.metadata.reason === 'connected';

function announces(answer: SyncAnswer, event: LiveEvent): boolean {
  if (answer.syncedAt === null || typeof event.created_at !== 'string') return false;
  if (event.metadata.forced !== answer.forced) return false;
  const apart = Math.abs(Date.parse(event.created_at) - Date.parse(answer.syncedAt));
  return apart <= OWN_SYNC_SLACK_MS;
}

export interface OwnSyncs {
  /** Runs one of the page's own syncs; its answer marks the event that will announce it. */
  track(sync: Promise<SyncAnswer>): Promise<SyncAnswer>;
  /**
   * The live client with the page's own sync events left out, and the
   * stream's reconnection SYNC while `reloading()` says a full load is on its way.
   */
  filter(live: LiveClient, reloading: () => boolean): LiveClient;
}

export function createOwnSyncs(): OwnSyncs {
  const inFlight = new Set<Promise<unknown>>();
  const answers: SyncAnswer[] = [];

  /** True, once, for the event of one of our answers; waits for syncs still running (the event may come first). */
  const isOwn = async (event: LiveEvent): Promise<boolean> => {
    while (inFlight.size > 0) await Promise.all(inFlight);
    const index = answers.findIndex((answer) => announces(answer, event));
    if (index < 0) return false;
    answers.splice(index, 1);
    return true;
  };

  return {
    track(sync) {
      const noted = sync.then(
        (answer) => {
          answers.push(answer);
          answers.splice(0, Math.max(0, answers.length - KEPT_ANSWERS));
        },
        () => undefined,
      );
      inFlight.add(noted);
      void noted.then(() => inFlight.delete(noted));
      return sync;
    },
    filter(live, reloading) {
      return {
        ...live,
        subscribe(listener: LiveListener) {
          return live.subscribe((event) => {
            if (isReconnection(event)) {
              if (!reloading()) listener(event);
            } else if (!isSyncCompleted(event)) listener(event);
            else void isOwn(event).then((own) => own || listener(event));
          });
        },
      };
    },
  };
}
