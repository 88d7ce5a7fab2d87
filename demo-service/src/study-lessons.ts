// The lessons the demo writes: a short text on the track's subject at its
// level and `questions_per_lesson` questions. A real service writes them from
// the track's sources; the demo only has to give the page something true to show.

import type { LessonQuestion, StudyLesson, StudyTrack } from './study.ts';

const BLOOM = ['lembrar', 'entender', 'aplicar', 'analisar'];

function questionsFor(track: StudyTrack): LessonQuestion[] {
  return Array.from({ length: track.questions_per_lesson }, (_, i) => ({
    prompt: `Questão ${i + 1} sobre ${track.title}: qual afirmação está correta?`,
    options: ['A primeira afirmação', 'A segunda afirmação', 'A terceira afirmação', 'Nenhuma delas'],
    answer_index: i % 4,
    explanation: `A alternativa ${'ABCD'[i % 4]} segue da definição vista na lição.`,
    bloom: BLOOM[i % BLOOM.length]!,
    disputed: false,
  }));
}

/** A new, unanswered lesson of the track for the São Paulo day `date`. */
export function writeLesson(track: StudyTrack, id: string, date: string): StudyLesson {
  return {
    id,
    track_id: track.id,
    title: `${track.title}: lição de nível ${track.level}`,
    level: track.level,
    lesson_date: date,
    content_md: `# ${track.title}\n\n${track.topic || track.title}\n\nNesta lição, o nível ${track.level} do assunto.`,
    figuras: [],
    questions: questionsFor(track),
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
