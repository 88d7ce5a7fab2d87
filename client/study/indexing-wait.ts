// After a new track's sources are sent: wait until the service has indexed
// every accepted one, a listing names one as failed, or five minutes pass.
// The waiting is the shared poll loop (a listing every 4 s); the page's signal
// stops it when the page is left.
import { every, pollJobs, type PollOptions, type PollRegistry } from '../core/services';
import { isFailedStatus, isReadyStatus, sameId } from './study-figures';
import type { AddedSource, TrackSources } from './study-types';

export const INDEXING_POLL_MS = 4000;
export const INDEXING_DEADLINE_MS = 300_000;
export const WAITING_TEXT = 'aguardando o processamento das fontes…';
export const STILL_PROCESSING =
  'As fontes ainda estão em processamento. Peça a primeira lição quando estiverem prontas.';
export const INDEXING_FAILED = 'O motor de estudo não conseguiu indexar uma das fontes.';

export type IndexingVerdict = { state: 'ready' } | { state: 'waiting' } | { state: 'failed'; message: string };

/** How a listing stands for the accepted sources. */
export function judgeSources(accepted: readonly AddedSource[], listing: TrackSources): IndexingVerdict {
  if (listing.error !== null) return { state: 'failed', message: listing.error };
  const ids = accepted.map((added) => added.source_id);
  const byId = ids.every((id) => id !== null && id !== undefined && String(id) !== '');
  const judged = byId ? listing.sources.filter((source) => ids.some((id) => sameId(id, source.id))) : listing.sources;
  const failed = judged.find((source) => isFailedStatus(source.status));
  if (failed) {
    const message = failed.error?.message;
    return {
      state: 'failed',
      message: typeof message === 'string' && message.trim() !== '' ? message : INDEXING_FAILED,
    };
  }
  const ready = judged.length >= accepted.length && judged.every((source) => isReadyStatus(source.status));
  return ready ? { state: 'ready' } : { state: 'waiting' };
}

export interface IndexingWaitOptions {
  trackId: string | number;
  accepted: readonly AddedSource[];
  listSources(signal: AbortSignal): Promise<TrackSources>;
  onWaiting(): void;
  signal: AbortSignal;
  now?: () => number;
  timers?: PollOptions<TrackSources>['timers'];
  registry?: PollRegistry;
}

/**
 * Resolves once every accepted source is ready; rejects with the failure's
 * text, with the "still processing" text at the deadline, or with the first
 * listing that failed. Resolves false, without a verdict, when `signal` stops it.
 */
export async function waitForIndexing({
  trackId,
  accepted,
  listSources,
  onWaiting,
  signal,
  now = Date.now,
  timers,
  registry = pollJobs,
}: IndexingWaitOptions): Promise<boolean> {
  if (accepted.every((added) => isReadyStatus(added.status))) return true;
  const deadline = now() + INDEXING_DEADLINE_MS;
  let verdict: IndexingVerdict = { state: 'waiting' };
  let failure: unknown = null;
  onWaiting();
  const job = registry.start<TrackSources>({
    jobId: `study-indexing:${String(trackId)}`,
    poll: listSources,
    isDone(listing) {
      verdict = judgeSources(accepted, listing);
      return verdict.state !== 'waiting' || now() >= deadline;
    },
    delay: every(INDEXING_POLL_MS),
    firstDelayMs: INDEXING_POLL_MS,
    signal,
    timers,
  });
  // A listing that fails ends the wait, as any other failure of the step would.
  const unsubscribe = job.subscribe((event) => {
    if (event.type === 'failure') {
      failure = event.error;
      job.stop();
    }
  });
  const end = await job.ended;
  unsubscribe();
  if (signal.aborted) return false;
  if (failure !== null) throw failure;
  if (end.state === 'refused') throw end.error;
  // Set by isDone inside the loop, which the compiler cannot follow.
  const final = verdict as IndexingVerdict;
  if (final.state === 'failed') throw new Error(final.message);
  if (final.state === 'waiting') throw new Error(STILL_PROCESSING);
  return true;
}
