// The lessons the demo writes, from its lesson bank (`study-content.ts`). A
// real service writes them from the track's sources; the demo only has to give
// the page something true to show.

import { bankLesson } from './study-content.ts';
import type { LessonQuestion, StudyLesson, StudyTrack } from './study.ts';

/** A new, unanswered lesson of the track for the São Paulo day `date`: the bank's next entry for its subject. */
export function writeLesson(track: StudyTrack, id: string, date: string, index = track.lessons_generated): StudyLesson {
  const written = bankLesson(track, index);
  const questions: LessonQuestion[] = written.questions.map((question) => ({ ...question, disputed: false }));
  return {
    id,
    track_id: track.id,
    title: written.title,
    level: track.level,
    lesson_date: date,
    content_md: written.content_md,
    figuras: written.figuras,
    questions,
    answered_at: null,
    answers: null,
    score_correct: null,
    score_total: null,
    outcome: null,
    level_after: null,
    study_seconds: null,
  };
}

/** The same lesson as answered at `answeredAt`, `correct` of its questions right. */
export function answeredLesson(lesson: StudyLesson, answeredAt: string, correct: number): StudyLesson {
  const total = lesson.questions.length;
  const answers = lesson.questions.map((question, i) =>
    i < correct ? question.answer_index : (question.answer_index + 1) % 4,
  );
  const rate = total === 0 ? 0 : correct / total;
  return {
    ...lesson,
    answered_at: answeredAt,
    answers,
    score_correct: correct,
    score_total: total,
    outcome: rate >= 0.8 ? 'LEVEL_UP' : rate < 0.5 ? 'LEVEL_DOWN' : 'KEEP',
    level_after: lesson.level,
    study_seconds: 600 + correct * 60,
  };
}
