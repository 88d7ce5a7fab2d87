import { useState } from 'react';
import { LevelBar } from './level-bar';
import { levelLabel, percent } from './study-figures';
import type { LevelLabels, StudyTrack } from './study-types';

const figure = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

export interface TrackPanelProps {
  track: StudyTrack;
  labels: LevelLabels;
  onExtend(feedback: string, instructions: string): Promise<boolean>;
  onAbandon(): void;
}

/** The selected track: its figures, its earlier cycles, and extending or abandoning it. */
export function TrackPanel({ track, labels, onExtend, onAbandon }: TrackPanelProps) {
  const [extending, setExtending] = useState(false);
  const [feedback, setFeedback] = useState('');
  const [instructions, setInstructions] = useState('');
  const [sending, setSending] = useState(false);
  const label = levelLabel(labels, track.level);
  const extensions = track.extensions ?? [];

  const close = () => {
    setExtending(false);
    setFeedback('');
    setInstructions('');
  };
  const extend = async () => {
    setSending(true);
    const done = await onExtend(feedback, instructions);
    setSending(false);
    if (done) close();
  };

  return (
    <section className="n-card qv-track-panel" aria-label={track.title ?? 'Trilha'}>
      <h2 className="qv-track-title">{track.title}</h2>
      {track.topic ? <p className="qv-track-topic">{track.topic}</p> : null}
      <div className="qv-track-level">
        <LevelBar level={track.level} />
        <span>{`nv ${figure(track.level)}/10 · ${label}`}</span>
      </div>
      <dl className="qv-track-figures">
        <div>
          <dt>lições</dt>
          <dd>{figure(track.lessons_answered)}</dd>
        </div>
        <div>
          <dt>acerto</dt>
          <dd>{figure(track.total_questions) !== 0 ? `${percent(track.accuracy)}%` : '·'}</dd>
        </div>
        <div>
          <dt>sequência</dt>
          <dd>{`${figure(track.streak_days)}d`}</dd>
        </div>
        <div>
          <dt>topo</dt>
          <dd>{`nv ${figure(track.max_level_reached)}`}</dd>
        </div>
      </dl>
      <div className="qv-track-actions">
        <button
          type="button"
          className="n-btn n-btn-outline"
          aria-expanded={extending}
          onClick={() => (extending ? close() : setExtending(true))}
        >
          estender
        </button>
        <button type="button" className="n-btn n-btn-ghost qv-track-abandon" onClick={onAbandon}>
          abandonar
        </button>
      </div>
      {extending ? (
        <form
          className="qv-extend-form"
          aria-label="Estender a trilha"
          onSubmit={(event) => {
            event.preventDefault();
            void extend();
          }}
        >
          <h3>Estender a trilha</h3>
          <p>
            {`Conte o que consolidou e para onde quer seguir. O nível (${figure(track.level)} · ${label}) é preservado: estender amplia o escopo, não recomeça.`}
          </p>
          <textarea
            className="n-input"
            rows={2}
            aria-label="O que você aprendeu"
            placeholder="O que você aprendeu neste ciclo"
            value={feedback}
            onChange={(event) => setFeedback(event.target.value)}
          />
          <textarea
            className="n-input"
            rows={2}
            aria-label="Para onde seguir"
            placeholder="Para onde seguir agora (ex: entrar em equações logarítmicas e aplicações em juros)"
            value={instructions}
            onChange={(event) => setInstructions(event.target.value)}
          />
          <div className="qv-create-actions">
            <button
              type="submit"
              className="n-btn n-btn-primary"
              disabled={sending || (feedback.trim() === '' && instructions.trim() === '')}
            >
              Estender
            </button>
            <button type="button" className="n-btn n-btn-ghost" onClick={close}>
              Cancelar
            </button>
          </div>
        </form>
      ) : null}
      {extensions.length > 0 ? (
        <details className="qv-track-cycles">
          <summary>{`Ciclos anteriores (${extensions.length})`}</summary>
          <ul>
            {extensions.map((extension, index) => (
              <li key={index}>
                <span>{`${extension.date ?? ''} · estava no nível ${extension.level_at ?? '?'}`}</span>
                {extension.feedback ? <span>{`aprendeu: ${extension.feedback}`}</span> : null}
                {extension.instructions ? <span>{`seguir: ${extension.instructions}`}</span> : null}
              </li>
            ))}
          </ul>
        </details>
      ) : null}
    </section>
  );
}
