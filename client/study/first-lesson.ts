// Starting a track's lesson generation with its idempotency key: the one
// starter behind the page's buttons, a new track's first lesson and the
// first-run dialog. The key is kept per account and track under
// "study-generation:{user}:{track}" with the operation it produced, so a start
// resent after a lost answer or a restart is the same start; it is retired once
// that operation is seen finished (see generation-tracker.ts).
import { ApiError } from '../core/api';
import { createIdempotencyKeys, type IdempotencyKeys } from '../core/services';
import { sameId } from './study-figures';
import type { StudyApi } from './study-api';
import type { StudyOperation } from './study-types';

type Id = string | number;

export const generationPurpose = (userId: string, trackId: Id): string =>
  `study-generation:${userId}:${String(trackId)}`;

/** The window's generation keys, each stored under its purpose itself. */
export const generationKeys: IdempotencyKeys = createIdempotencyKeys({ storageKey: (purpose) => purpose });

export const isActiveOperation = (operation: StudyOperation | null | undefined): boolean =>
  operation?.status === 'QUEUED' || operation?.status === 'RUNNING';

export const operationIdOf = (operation: StudyOperation | null | undefined): string | null =>
  typeof operation?.operation_id === 'string' && operation.operation_id !== '' ? operation.operation_id : null;

/** The running operation a 409 answer names in its detail, if any. */
export function conflictOperationId(error: unknown): string | null {
  if (!(error instanceof ApiError) || error.status !== 409) return null;
  const detail = error.detail;
  if (typeof detail !== 'object' || detail === null || Array.isArray(detail)) return null;
  const id = (detail as { operation_id?: unknown }).operation_id;
  return typeof id === 'string' && id !== '' ? id : null;
}

export interface StarterDeps {
  api: Pick<StudyApi, 'startLessonGeneration' | 'getStudyOperation' | 'resumeStudyOperation'>;
  keys: IdempotencyKeys;
  userId: () => string;
}

/**
 * The start with the track's key (a new one when `fresh`). A 409 naming this
 * track's running generation is that generation. An answer naming an operation
 * that is already over means the key is stale: it is retired, and a failed
 * operation is handed to `resume`, a finished one started anew with a new key.
 */
export async function startWithKey(
  { api, keys, userId }: StarterDeps,
  trackId: Id,
  fresh: boolean,
  resume: (failed: StudyOperation) => Promise<StudyOperation | null>,
): Promise<StudyOperation | null> {
  const purpose = generationPurpose(userId(), trackId);
  if (fresh) keys.forget(purpose);
  const key = keys.keyFor(purpose);
  let operation: StudyOperation | null;
  try {
    operation = await api.startLessonGeneration(trackId, key);
  } catch (thrown) {
    const running = conflictOperationId(thrown);
    if (running === null) throw thrown;
    const named = await api.getStudyOperation(running).catch(() => null);
    if (named?.kind === 'GENERATE_LESSON' && sameId(named.track_id, trackId)) return named;
    throw thrown;
  }
  const id = operationIdOf(operation);
  if (id !== null) keys.produced(purpose, id);
  if (operation && id !== null && !isActiveOperation(operation)) {
    keys.finished(purpose, id);
    if (operation.status === 'FAILED') return resume(operation);
    if (!fresh) return startWithKey({ api, keys, userId }, trackId, true, resume);
  }
  return operation;
}

/** A new track's first lesson, outside any tracker: the keyed start, a failed answer resumed as a new start. */
export async function startFirstLesson(deps: StarterDeps, trackId: Id): Promise<StudyOperation | null> {
  return startWithKey(deps, trackId, false, () => startWithKey(deps, trackId, true, async () => null));
}
