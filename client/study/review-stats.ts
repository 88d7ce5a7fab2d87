// The number of review items due today, as the navigation's "Estudo" badge shows it.
import { studyApi, type StudyApi } from './study-api';

/** Live events after which the count may have changed. */
export const REVIEW_COUNT_EVENTS = ['STUDY'] as const;

/** `due_today` of the review statistics; 0 when the answer has no usable number. Fails when the call fails. */
export async function dueReviewCount(api: Pick<StudyApi, 'getStudyReviewStats'> = studyApi): Promise<number> {
  const { due_today: due } = await api.getStudyReviewStats();
  return typeof due === 'number' && Number.isFinite(due) && due > 0 ? Math.floor(due) : 0;
}
