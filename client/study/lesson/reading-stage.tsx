import { memo, type CSSProperties, type ReactNode } from 'react';
import { Button, Chip } from '../../core/ui';
import { LessonFigure, LessonMarkdown } from '../../lesson-text';
import { levelLabel } from '../study-figures';
import type { LevelLabels, StudyLesson, StudyTrack } from '../study-types';
import { dayMonthOf } from './lesson-dates';
import { MAX_ZOOM, MIN_ZOOM, zoomedIn, zoomedOut, type ReadingPrefs } from './reading-prefs';

export interface ReadingStageProps {
  track: StudyTrack;
  lesson: StudyLesson;
  labels: LevelLabels;
  sources: number;
  prefs: ReadingPrefs;
  immersive: boolean;
  onPrefs(prefs: ReadingPrefs): void;
  onImmersive(on: boolean): void;
  onAnnotate(): void;
  onAssistant(): void;
  onQuestions(): void;
  /** The narration panel of the lesson. */
  narration?: ReactNode;
}

/** The lesson body: typeset once; the reading preferences reach it only as CSS variables. */
const LessonBody = memo(function LessonBody({ text, figures }: { text: string; figures: unknown }) {
  return (
    <>
      <LessonMarkdown text={text} />
      {Array.isArray(figures)
        ? figures.map((figure, index) => (
            <div className="qv-reading-figure" key={index}>
              <LessonFigure figure={figure} />
            </div>
          ))
        : null}
    </>
  );
});

/** "Ler": the reading toolbar, the narration and the lesson article. */
export function ReadingStage(props: ReadingStageProps) {
  const { track, lesson, labels, sources, prefs, immersive, onPrefs } = props;
  const level = lesson.level ?? track.level ?? 1;
  const date = dayMonthOf(lesson.lesson_date);
  const questions = Array.isArray(lesson.questions) ? lesson.questions.length : 0;
  const answered = typeof lesson.answered_at === 'string' && lesson.answered_at !== '';
  const style = {
    '--qv-reading-size': `${(16 * prefs.zoom).toFixed(1)}px`,
    '--qv-reading-face': prefs.serif ? 'Georgia, serif' : 'inherit',
    '--qv-reading-filter': prefs.sepia ? 'sepia(0.35) brightness(0.95)' : 'none',
  } as CSSProperties;
  return (
    <div className="qv-reading">
      <div className={immersive ? 'qv-reading-toolbar qv-reading-toolbar-immersive' : 'qv-reading-toolbar'}>
        <Button
          variant="ghost"
          small
          title="Diminuir o texto"
          disabled={prefs.zoom <= MIN_ZOOM}
          onClick={() => onPrefs(zoomedOut(prefs))}
        >
          A−
        </Button>
        <Button
          variant="ghost"
          small
          title="Aumentar o texto"
          disabled={prefs.zoom >= MAX_ZOOM}
          onClick={() => onPrefs(zoomedIn(prefs))}
        >
          A+
        </Button>
        <Button
          variant="ghost"
          small
          title={prefs.serif ? 'Fonte sem serifa' : 'Fonte com serifa (leitura longa)'}
          aria-pressed={prefs.serif}
          onClick={() => onPrefs({ ...prefs, serif: !prefs.serif })}
        >
          Aa
        </Button>
        <Button
          variant="ghost"
          small
          title={prefs.sepia ? 'Sem filtro sépia' : 'Sépia: menos luz azul, leitura à noite'}
          aria-pressed={prefs.sepia}
          onClick={() => onPrefs({ ...prefs, sepia: !prefs.sepia })}
        >
          Sépia
        </Button>
        <Button
          variant="ghost"
          small
          title={immersive ? 'Sair da tela inteira (Esc)' : 'Tela inteira: leitura imersiva'}
          aria-pressed={immersive}
          onClick={() => props.onImmersive(!immersive)}
        >
          Tela inteira
        </Button>
        <Button variant="ghost" small title="Escrever à mão sobre a lição" onClick={props.onAnnotate}>
          Anotar à mão
        </Button>
        <Button variant="ghost" small onClick={props.onAssistant}>
          Perguntar ao Assistente
        </Button>
      </div>
      <p className="qv-reading-hint">Travou num trecho? Selecione o texto: o Assistente explica exatamente aquilo.</p>
      {props.narration}
      <article className="qv-reading-article" style={style} aria-label={lesson.title ?? 'Lição'}>
        <Chip tone="accent">
          NÍVEL {level} · {(track.level_label ?? levelLabel(labels, level)).toUpperCase()}
        </Chip>
        {date ? (
          <p className="qv-reading-date">
            {date}
            {sources > 0 ? ` · gerada das suas ${sources} fontes` : ''}
          </p>
        ) : null}
        <h2 className="qv-reading-title">{lesson.title ?? ''}</h2>
        <LessonBody text={lesson.content_md ?? ''} figures={lesson.figuras} />
      </article>
      <Button variant="primary" onClick={props.onQuestions}>
        {answered ? 'Ver a correção' : `Ir para as ${questions} questões`}
      </Button>
    </div>
  );
}
