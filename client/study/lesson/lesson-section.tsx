import { useState } from 'react';
import { lessonNumber } from '../study-figures';
import type { KnowledgeConcept, LevelLabels, StudyLesson, StudyTrack } from '../study-types';
import type { LessonState } from '../use-study';
import { ConceptMasteryCard } from './concept-mastery-card';
import { GenerationPanel } from './generation-panel';
import type { GenerationState } from './generation-tracker';
import { LessonCard, LessonHistory, NoPendingLesson } from './lesson-card';
import { LessonOverlay, type LessonStage } from './lesson-overlay';
import { ReadingStage } from './reading-stage';
import { readReadingPrefs, saveReadingPrefs, type ReadingPrefs } from './reading-prefs';
import { isActiveOperation } from '../first-lesson';
import './lesson.css';

export interface LessonOverlayState {
  stage: LessonStage;
  lesson: StudyLesson | null;
}

export interface LessonSectionProps {
  track: StudyTrack;
  tracks: StudyTrack[];
  lesson: LessonState;
  labels: LevelLabels;
  sources: number;
  generation: GenerationState;
  overlay: LessonOverlayState | null;
  onOverlay(overlay: LessonOverlayState | null): void;
  onChoose(track: StudyTrack): void;
  onRequestLesson(): void;
  onAnnotate(): void;
  onAssistant(): void;
  /** The narration panel for a lesson shown in the reading stage. */
  narration?: (lesson: StudyLesson) => React.ReactNode;
  /** The track's concepts with their mastery. */
  concepts?: KnowledgeConcept[];
}

/** The selected track's lesson: its preparation, the pending card or what to do without one, the history, the overlay. */
export function LessonSection(props: LessonSectionProps) {
  const { track, lesson, generation, overlay, onOverlay } = props;
  const [prefs, setPrefs] = useState<ReadingPrefs>(() => readReadingPrefs());
  const [immersive, setImmersive] = useState(false);
  const busy = generation.starting || isActiveOperation(generation.operation);
  const changePrefs = (next: ReadingPrefs) => {
    setPrefs(next);
    saveReadingPrefs(next);
  };
  const open = (stage: LessonStage) => onOverlay({ stage, lesson: lesson.pending });
  const close = () => {
    setImmersive(false);
    onOverlay(null);
  };
  const shown = overlay?.lesson ?? null;

  if (lesson.loading) {
    return (
      <section className="n-card qv-lesson-card" aria-label="Lição" aria-busy="true">
        <p className="qv-lesson-note">Quorvel recupera a lição…</p>
      </section>
    );
  }
  return (
    <>
      <GenerationPanel state={generation} onRetry={props.onRequestLesson} />
      {lesson.pending ? (
        <LessonCard
          track={track}
          lesson={lesson.pending}
          history={lesson.history}
          labels={props.labels}
          sources={props.sources}
          onOpen={() => open('ler')}
          onTree={() => open('arvore')}
        />
      ) : (
        <NoPendingLesson
          track={track}
          tracks={props.tracks}
          labels={props.labels}
          busy={busy}
          onChoose={props.onChoose}
          onGenerate={props.onRequestLesson}
          onTree={() => open('arvore')}
        />
      )}
      <ConceptMasteryCard concepts={props.concepts ?? []} onTree={() => open('arvore')} />
      <LessonHistory history={lesson.history} />
      {overlay ? (
        <LessonOverlay
          track={track}
          lesson={shown}
          lessonNumber={shown ? lessonNumber(track, shown, lesson.history) : null}
          stage={overlay.stage}
          immersive={immersive}
          onStage={(stage) => onOverlay({ ...overlay, stage })}
          onImmersive={setImmersive}
          onClose={close}
          reading={
            shown ? (
              <ReadingStage
                track={track}
                lesson={shown}
                labels={props.labels}
                sources={props.sources}
                prefs={prefs}
                immersive={immersive}
                onPrefs={changePrefs}
                onImmersive={setImmersive}
                onAnnotate={props.onAnnotate}
                onAssistant={props.onAssistant}
                onQuestions={() => onOverlay({ ...overlay, stage: 'responder' })}
                narration={props.narration?.(shown)}
              />
            ) : null
          }
        />
      ) : null}
    </>
  );
}
