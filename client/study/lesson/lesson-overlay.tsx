import { useEffect, useRef, type ReactNode } from 'react';
import { NATIVE_BACK } from '../../core/base/events';
import { Button, Modal } from '../../core/ui';
import { loadMath } from '../../lesson-text';
import type { StudyLesson, StudyTrack } from '../study-types';

export type LessonStage = 'ler' | 'responder' | 'resultado' | 'arvore';

const STAGES: Array<{ id: LessonStage; label: string; number?: string }> = [
  { id: 'ler', label: 'Ler', number: '01' },
  { id: 'responder', label: 'Responder', number: '02' },
  { id: 'resultado', label: 'Resultado', number: '03' },
  { id: 'arvore', label: 'Árvore' },
];

export const STAGE_LATER: Record<Exclude<LessonStage, 'ler'>, string> = {
  responder: 'Responder às questões da lição chega numa próxima versão do Quorvel.',
  resultado: 'O resultado e a correção chegam numa próxima versão do Quorvel.',
  arvore: 'A árvore de conhecimento chega numa próxima versão do Quorvel.',
};

export interface LessonOverlayProps {
  track: StudyTrack;
  /** The lesson as it was when the overlay opened: a later reload never replaces it. */
  lesson: StudyLesson | null;
  lessonNumber: number | null;
  stage: LessonStage;
  immersive: boolean;
  onStage(stage: LessonStage): void;
  onImmersive(on: boolean): void;
  onClose(): void;
  /** The reading stage. */
  reading: ReactNode;
}

/** The full-screen lesson view with its stages. */
export function LessonOverlay(props: LessonOverlayProps) {
  const { track, lesson, stage, immersive, onStage, onClose } = props;
  const scroller = useRef<HTMLDivElement>(null);
  useEffect(() => {
    // Formulas are typeset only where lessons are read.
    void loadMath().catch(() => undefined);
  }, []);
  useEffect(() => {
    scroller.current?.scrollTo?.({ top: 0 });
  }, [stage]);
  useEffect(() => {
    // The shell's back closes the overlay (leaving immersive reading) unless something above claimed it.
    const onBack = (event: Event) => {
      if (event.defaultPrevented) return;
      event.preventDefault();
      onClose();
    };
    window.addEventListener(NATIVE_BACK, onBack);
    return () => window.removeEventListener(NATIVE_BACK, onBack);
  }, [onClose]);
  const answered = typeof lesson?.answered_at === 'string' && lesson.answered_at !== '';
  const disabled = (id: LessonStage) =>
    (id === 'ler' && !lesson) || (id === 'responder' && (!lesson || answered)) || id === 'resultado';
  const level = lesson?.level ?? track.level ?? 1;
  return (
    <Modal
      labelledBy="qv-lesson-overlay-title"
      size="wide"
      className={immersive ? 'qv-lesson-overlay qv-lesson-overlay-immersive' : 'qv-lesson-overlay'}
      onClose={(reason) => {
        if (reason === 'escape' && immersive) props.onImmersive(false);
        else if (reason !== 'outside') onClose();
      }}
    >
      <div className="qv-lesson-overlay-scroll" ref={scroller}>
        {immersive ? null : (
          <header className="qv-lesson-overlay-header">
            <Button variant="ghost" small onClick={onClose}>
              ← Trilhas
            </Button>
            <h2 id="qv-lesson-overlay-title" className="qv-lesson-overlay-title">
              {track.title ?? ''}
            </h2>
            <span className="n-kicker">
              NÍVEL {level}/10{props.lessonNumber === null ? '' : ` · LIÇÃO ${props.lessonNumber}`}
            </span>
          </header>
        )}
        {immersive ? (
          <span id="qv-lesson-overlay-title" hidden>
            {track.title ?? ''}
          </span>
        ) : null}
        <nav className="qv-lesson-stages" aria-label="Etapas da lição">
          {STAGES.map((entry) => (
            <button
              key={entry.id}
              type="button"
              className="qv-lesson-stage"
              aria-current={stage === entry.id ? 'step' : undefined}
              disabled={disabled(entry.id)}
              onClick={() => onStage(entry.id)}
            >
              {entry.number ? <span className="qv-lesson-stage-number">{entry.number}</span> : null}
              {entry.label}
            </button>
          ))}
        </nav>
        {stage === 'ler' && lesson ? (
          props.reading
        ) : (
          <p className="qv-lesson-note">{stage === 'ler' ? 'Nenhuma lição para ler.' : STAGE_LATER[stage]}</p>
        )}
      </div>
    </Modal>
  );
}
