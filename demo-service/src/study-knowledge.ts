// How well the user knows each concept of a track, worked out from its lessons:
// every answered question is one observation of its concept, folded in with
// Bayesian Knowledge Tracing; a concept only in lessons not yet answered is
// known but unobserved.
import type { StudyLesson } from './study.ts';

const P_INIT = 0.2;
const P_LEARN = 0.2;
const P_GUESS = 0.2;
const P_SLIP = 0.1;

export interface KnowledgeConcept {
  name: string;
  parents: string[];
  p_know: number;
  p_learn: number;
  p_guess: number;
  p_slip: number;
  opportunities: number;
  correct: number;
  track_id: string;
}

/** One observation: the belief after seeing a right or wrong answer, then the chance of learning from it. */
export function observe(pKnow: number, right: boolean): number {
  const seen = right
    ? (pKnow * (1 - P_SLIP)) / (pKnow * (1 - P_SLIP) + (1 - pKnow) * P_GUESS)
    : (pKnow * P_SLIP) / (pKnow * P_SLIP + (1 - pKnow) * (1 - P_GUESS));
  return seen + (1 - seen) * P_LEARN;
}

/** The concepts of the lessons in the order they were first taught; within a lesson each builds on the one before. */
export function trackKnowledge(lessons: StudyLesson[]): KnowledgeConcept[] {
  const byName = new Map<string, KnowledgeConcept>();
  const ordered = [...lessons].sort((a, b) => a.lesson_date.localeCompare(b.lesson_date));
  for (const lesson of ordered) {
    let previous: string | undefined;
    lesson.questions.forEach((question, index) => {
      let concept = byName.get(question.concept);
      if (!concept) {
        concept = {
          name: question.concept,
          parents: previous && previous !== question.concept ? [previous] : [],
          p_know: P_INIT,
          p_learn: P_LEARN,
          p_guess: P_GUESS,
          p_slip: P_SLIP,
          opportunities: 0,
          correct: 0,
          track_id: lesson.track_id,
        };
        byName.set(question.concept, concept);
      }
      previous = question.concept;
      const answer = lesson.answered_at === null ? undefined : lesson.answers?.[index];
      if (answer === undefined || question.disputed) return;
      const right = answer === question.answer_index;
      concept.opportunities += 1;
      if (right) concept.correct += 1;
      concept.p_know = observe(concept.p_know, right);
    });
  }
  return [...byName.values()].map((concept) => ({ ...concept, p_know: Math.round(concept.p_know * 1000) / 1000 }));
}
