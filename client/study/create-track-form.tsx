import { X } from 'lucide-react';
import { useRef, useState, type FormEvent } from 'react';
import { VoiceField } from '../core/voice';
import type { TrackFields } from './create-track';
import { labelLevels, pendingSourceName } from './study-figures';
import type { LevelLabels, PendingSource } from './study-types';

export const EMPTY_FIELDS: TrackFields = { title: '', topic: '', guidance: '', level: 1, questionsPerLesson: 4 };

export interface CreateFormState {
  fields: TrackFields;
  pending: PendingSource[];
  progress: string | null;
  busy: boolean;
}

export interface CreateTrackFormProps extends CreateFormState {
  labels: LevelLabels;
  onField(change: Partial<TrackFields>): void;
  onPending(pending: PendingSource[]): void;
  onSubmit(): void;
  onCancel(): void;
}

function createLabel({ progress, busy, pending }: Pick<CreateFormState, 'progress' | 'busy' | 'pending'>): string {
  if (progress) return progress;
  if (busy) return 'criando…';
  return pending.length > 0 ? `Criar e enviar ${pending.length}` : 'Criar';
}

/** A new track: its texts (with dictation), its sources to send, its start level and lesson size. */
export function CreateTrackForm(props: CreateTrackFormProps) {
  const { fields, pending, busy, labels, onField, onPending } = props;
  const [urlText, setUrlText] = useState('');
  const files = useRef<HTMLInputElement>(null);

  const addUrl = () => {
    const url = urlText.trim();
    if (url === '') return;
    onPending([...pending, { kind: 'url', url }]);
    setUrlText('');
  };
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (fields.title.trim() !== '' && !busy) props.onSubmit();
  };

  return (
    <form className="n-card qv-create-form" aria-label="Nova trilha" onSubmit={submit} noValidate>
      <VoiceField
        as="input"
        aria-label="Título"
        placeholder="Título (ex: Logaritmos)"
        autoFocus
        value={fields.title}
        onChange={(event) => onField({ title: event.target.value })}
      />
      <VoiceField
        aria-label="O que estudar"
        rows={3}
        placeholder="O que estudar, em detalhe"
        value={fields.topic}
        onChange={(event) => onField({ topic: event.target.value })}
      />
      <VoiceField
        aria-label="Preferências"
        rows={2}
        placeholder="Preferências (opcional)"
        value={fields.guidance}
        onChange={(event) => onField({ guidance: event.target.value })}
      />
      <fieldset className="qv-create-sources">
        <legend>Fontes (opcional)</legend>
        {pending.length > 0 ? (
          <ul className="qv-create-pending" aria-label="Fontes a enviar">
            {pending.map((source, index) => (
              <li key={`${index}:${pendingSourceName(source)}`}>
                <span className="qv-create-pending-name">{pendingSourceName(source)}</span>
                <button
                  type="button"
                  className="n-btn n-btn-ghost qv-icon-btn"
                  aria-label={`Tirar ${pendingSourceName(source)}`}
                  title="Tirar da lista"
                  onClick={() => onPending(pending.filter((_, at) => at !== index))}
                >
                  <X size={14} aria-hidden="true" />
                </button>
              </li>
            ))}
          </ul>
        ) : null}
        <div className="qv-create-source-row">
          <button type="button" className="n-btn n-btn-outline" onClick={() => files.current?.click()}>
            + Arquivo
          </button>
          <input
            ref={files}
            type="file"
            multiple
            hidden
            aria-label="Arquivos da trilha"
            onChange={(event) => {
              const chosen = Array.from(event.target.files ?? [], (file): PendingSource => ({ kind: 'file', file }));
              if (chosen.length > 0) onPending([...pending, ...chosen]);
              event.target.value = '';
            }}
          />
          <input
            className="n-input qv-create-url"
            type="url"
            aria-label="URL da fonte"
            placeholder="ou uma URL"
            value={urlText}
            onChange={(event) => setUrlText(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter') {
                event.preventDefault();
                addUrl();
              }
            }}
          />
          <button type="button" className="n-btn n-btn-outline" aria-label="Adicionar URL" onClick={addUrl}>
            +
          </button>
        </div>
        <p className="qv-create-note">
          Com fontes, a lição do dia nasce do SEU material: cada arquivo é indexado no motor de estudo da trilha.
        </p>
      </fieldset>
      <div className="qv-create-row">
        <label className="qv-create-select">
          <span>Nível inicial</span>
          <select
            className="n-input"
            value={String(fields.level)}
            onChange={(event) => onField({ level: event.target.value })}
          >
            {labelLevels(labels).map((level) => (
              <option key={level} value={String(level)}>
                {`${level}: ${labels[level] ?? labels[String(level)] ?? '?'}`}
              </option>
            ))}
          </select>
        </label>
        <label className="qv-create-select">
          <span>Questões</span>
          <input
            className="n-input"
            type="number"
            min={1}
            max={10}
            step={1}
            value={String(fields.questionsPerLesson)}
            onChange={(event) => onField({ questionsPerLesson: event.target.value })}
          />
        </label>
      </div>
      <div className="qv-create-actions">
        <button type="submit" className="n-btn n-btn-primary" disabled={busy || fields.title.trim() === ''}>
          {createLabel(props)}
        </button>
        <button
          type="button"
          className="n-btn n-btn-ghost"
          disabled={busy}
          onClick={() => {
            setUrlText('');
            props.onCancel();
          }}
        >
          Cancelar
        </button>
      </div>
    </form>
  );
}
