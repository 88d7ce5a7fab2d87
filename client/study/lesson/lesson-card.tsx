import { Button, Chip } from '../../core/ui';
import { levelLabel, lessonNumber, pendingCount, isActive, sameId } from '../study-figures';
import type { LevelLabels, StudyLesson, StudyTrack } from '../study-types';
import { isOverdue } from './lesson-dates';

const questionCount = (lesson: StudyLesson) => (Array.isArray(lesson.questions) ? lesson.questions.length : 0);

export interface LessonCardProps {
  track: StudyTrack;
  lesson: StudyLesson;
  history: StudyLesson[];
  labels: LevelLabels;
  sources: number;
  now?: Date;
  onOpen(): void;
  onTree(): void;
}

/** The pending lesson of the selected track: today's or an overdue one, and the way into it. */
export function LessonCard({ track, lesson, history, labels, sources, now, onOpen, onTree }: LessonCardProps) {
  const overdue = isOverdue(lesson.lesson_date, now);
  const level = track.level ?? lesson.level ?? 1;
  const label = (track.level_label ?? levelLabel(labels, level)).toUpperCase();
  const questions = questionCount(lesson);
  const number = lessonNumber(track, lesson, history);
  const fromSources = sources > 0 ? `, geradas a partir das suas ${sources} fonte(s)` : '';
  return (
    <section className="n-card qv-lesson-card" aria-label="Lição pendente">
      <p className={overdue ? 'n-kicker qv-lesson-overdue' : 'n-kicker'}>
        {overdue ? 'LIÇÃO ATRASADA' : 'LIÇÃO DO DIA'} · NÍVEL {level}: {label}
      </p>
      {overdue ? (
        <p className="qv-lesson-late">
          Pendente desde {lesson.lesson_date}. A próxima será criada após você concluir esta.
        </p>
      ) : null}
      <h3 className="qv-lesson-title">{lesson.title ?? ''}</h3>
      <p className="qv-lesson-line">
        {questions} questões no seu nível{fromSources}. Seu nível sobe com 80% de acerto e diminui abaixo de 50%.
      </p>
      <div className="qv-lesson-figures">
        <Chip>{questions} questões</Chip>
        <Chip tone="gold">até +{level * 25} pontos · +1 INT</Chip>
        {sources > 0 ? <Chip tone="info">{sources} fontes</Chip> : null}
      </div>
      <div className="qv-lesson-actions">
        <Button variant="primary" onClick={onOpen}>
          {number === null ? 'Começar lição' : `Começar lição · ${number}ª`}
        </Button>
        <Button variant="outline" onClick={onTree}>
          Árvore de conhecimento
        </Button>
      </div>
    </section>
  );
}

export interface NoPendingProps {
  track: StudyTrack;
  tracks: StudyTrack[];
  labels: LevelLabels;
  busy: boolean;
  onChoose(track: StudyTrack): void;
  onGenerate(): void;
  onTree(): void;
}

/** No lesson waiting here: where one waits instead, and asking for the next one now. */
export function NoPendingLesson({ track, tracks, labels, busy, onChoose, onGenerate, onTree }: NoPendingProps) {
  const others = tracks.filter((other) => isActive(other) && !sameId(other.id, track.id) && pendingCount(other) > 0);
  const level = track.level ?? 1;
  return (
    <section className="n-card qv-lesson-card" aria-label="Lição">
      <p className="qv-lesson-line">
        Nenhuma lição pendente <strong>nesta trilha</strong>.
      </p>
      {others.length > 0 ? (
        <div className="qv-lesson-others">
          <p className="qv-lesson-line">
            {others.length === 1
              ? 'Mas uma lição espera em outra trilha:'
              : `Mas ${others.length} lições esperam em outras trilhas:`}
          </p>
          <div className="qv-lesson-figures">
            {others.map((other) => (
              <Chip key={String(other.id)} tone="accent" onClick={() => onChoose(other)}>
                📖 {other.title ?? ''}
              </Chip>
            ))}
          </div>
        </div>
      ) : null}
      <p className="qv-lesson-line">
        A próxima chega às 7h: no nível {level} ({track.level_label ?? levelLabel(labels, level)}). Ou peça agora, se
        quiser adiantar.
      </p>
      <div className="qv-lesson-actions">
        <Button variant="primary" disabled={busy} onClick={onGenerate}>
          {busy ? 'Quorvel prepara a lição…' : 'Gerar próxima lição agora'}
        </Button>
        <Button variant="outline" onClick={onTree}>
          Árvore de conhecimento
        </Button>
      </div>
      {busy ? <p className="qv-lesson-note">Você pode acompanhar a preparação acima.</p> : null}
    </section>
  );
}

/** "Histórico": the answered lessons of the loaded history. */
export function LessonHistory({ history }: { history: StudyLesson[] }) {
  const answered = history.filter((lesson) => typeof lesson.answered_at === 'string' && lesson.answered_at !== '');
  if (answered.length === 0) return null;
  return (
    <section className="n-card qv-lesson-history" aria-label="Histórico">
      <h3 className="n-kicker">Histórico</h3>
      <ul>
        {answered.map((lesson) => (
          <li key={String(lesson.id)} title="Reabrir: dá para contestar um gabarito errado">
            <span className="qv-history-date">{(lesson.lesson_date ?? '').slice(5)}</span>
            <span className="qv-history-title">{lesson.title ?? ''}</span>
            <span>
              {lesson.score_correct ?? 0}/{lesson.score_total ?? 0}
            </span>
            {lesson.questions?.some((question) => question.disputed === true) ? (
              <span title="questão anulada" aria-label="questão anulada">
                ⚑
              </span>
            ) : null}
            <span className="qv-history-level">nv{lesson.level ?? '?'}</span>
          </li>
        ))}
      </ul>
    </section>
  );
}
