// The fields a note is written in, shared by the composer and the editor.
import { Pin, PinOff } from 'lucide-react';
import type { RefObject } from 'react';
import { Button, Field } from '../../core/ui';
import { CATEGORY_OPTIONS, type NoteDraft } from './note-fields';

export interface NoteFieldsFormProps {
  draft: NoteDraft;
  onChange(draft: NoteDraft): void;
  contentRows: number;
  /** Visible labels (the editor) or placeholders only (the composer). */
  showLabels: boolean;
  titleRef?: RefObject<HTMLInputElement | null>;
}

export function NoteFieldsForm({ draft, onChange, contentRows, showLabels, titleRef }: NoteFieldsFormProps) {
  const set = <K extends keyof NoteDraft>(name: K, value: NoteDraft[K]) => onChange({ ...draft, [name]: value });
  const label = (text: string) => (showLabels ? text : <span className="visually-hidden">{text}</span>);
  return (
    <div className="qv-note-form">
      <div className="qv-note-form-title">
        <Field label={label('Título')} className="qv-note-form-grow">
          {(control) => (
            <input
              {...control}
              ref={titleRef}
              className="n-input"
              placeholder="Título"
              value={draft.title}
              onChange={(event) => set('title', event.target.value)}
            />
          )}
        </Field>
        <Button
          small
          variant={draft.pinned ? 'primary' : 'ghost'}
          aria-pressed={draft.pinned}
          onClick={() => set('pinned', !draft.pinned)}
        >
          {draft.pinned ? <PinOff size={14} aria-hidden="true" /> : <Pin size={14} aria-hidden="true" />}
          {draft.pinned ? 'Desafixar' : 'Fixar'}
        </Button>
      </div>
      <Field label={label('Conteúdo')}>
        {(control) => (
          <textarea
            {...control}
            className="n-input"
            rows={contentRows}
            placeholder="Conteúdo da nota…"
            value={draft.content}
            onChange={(event) => set('content', event.target.value)}
          />
        )}
      </Field>
      <div className="qv-note-form-row">
        <Field label={label('Tags')} className="qv-note-form-grow">
          {(control) => (
            <input
              {...control}
              className="n-input"
              placeholder="Tags (separadas por vírgula)"
              value={draft.tags}
              onChange={(event) => set('tags', event.target.value)}
            />
          )}
        </Field>
        <Field label={label('Categoria')}>
          {(control) => (
            <select
              {...control}
              className="n-input"
              value={draft.category}
              onChange={(event) => set('category', event.target.value)}
            >
              {CATEGORY_OPTIONS.map((category) => (
                <option key={category.id} value={category.id}>
                  {category.option}
                </option>
              ))}
            </select>
          )}
        </Field>
      </div>
    </div>
  );
}
