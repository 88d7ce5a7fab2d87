// The first lesson of a new track, asked of the service's generation starter.
// The start carries an idempotency key kept per account and track, so a start
// resent after a lost answer or a restart is the same start; the key is kept
// with the operation it produced until a poll sees that operation end.
import type { IdempotencyKeys } from '../core/services';
import type { StudyApi } from './study-api';

export const lessonPurpose = (userId: string, trackId: string | number): string =>
  `lesson:${userId}:${String(trackId)}`;

export async function startFirstLesson(
  api: Pick<StudyApi, 'startLessonGeneration'>,
  keys: IdempotencyKeys,
  userId: string,
  trackId: string | number,
): Promise<void> {
  const purpose = lessonPurpose(userId, trackId);
  const operation = await api.startLessonGeneration(trackId, keys.keyFor(purpose));
  if (typeof operation?.operation_id === 'string' && operation.operation_id !== '') {
    keys.produced(purpose, operation.operation_id);
  }
}
