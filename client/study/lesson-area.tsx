import { lessonNumber } from './study-figures';
import type { StudyTrack } from './study-types';
import type { LessonState } from './use-study';

export const LESSON_LATER = 'A leitura e as respostas da lição chegam numa próxima versão do Quorvel.';

/** Where the lesson of the selected track will be read; for now, what is waiting and a plain note. */
export function LessonArea({ track, lesson }: { track: StudyTrack; lesson: LessonState }) {
  if (lesson.loading) {
    return (
      <section className="n-card qv-lesson-area" aria-label="Lição" aria-busy="true">
        <p className="qv-lesson-note">Quorvel recupera a lição…</p>
      </section>
    );
  }
  const pending = lesson.pending;
  const number = pending ? lessonNumber(track, pending, lesson.history) : null;
  return (
    <section className="n-card qv-lesson-area" aria-label="Lição">
      {pending ? (
        <p className="qv-lesson-pending">
          <span className="n-kicker">{number === null ? 'Lição pendente' : `Lição ${number} pendente`}</span>
          <strong>{pending.title}</strong>
        </p>
      ) : (
        <p className="qv-lesson-pending">Nenhuma lição esperando nesta trilha.</p>
      )}
      <p className="qv-lesson-note">{LESSON_LATER}</p>
    </section>
  );
}
