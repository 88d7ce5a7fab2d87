import { Pin, PinOff, Trash2 } from 'lucide-react';
import { memo, useState } from 'react';
import { IconButton } from '../../core/ui';
import { categoryOf, excerpt, noteTags } from './note-fields';
import type { Note } from './notes-api';

export interface NoteCardProps {
  note: Note;
  onOpen(note: Note): void;
  onTogglePin(note: Note): void;
  onDelete(note: Note): void;
}

// One formatter for every card: `toLocaleDateString` with options builds a new
// one per call, which was half the time of drawing a thousand cards.
const EDIT_DATE = new Intl.DateTimeFormat('pt-BR', { day: '2-digit', month: 'short' });

const editDate = (value: string | null | undefined): string => {
  const at = value ? new Date(value) : null;
  return at && !Number.isNaN(at.getTime()) ? EDIT_DATE.format(at) : '';
};

/** One note in the columns: opens the editor on a click; pin and delete appear on hover or focus. */
export const NoteCard = memo(function NoteCard({ note, onOpen, onTogglePin, onDelete }: NoteCardProps) {
  const category = categoryOf(note.category);
  const pinned = note.pinned === true;
  const title = note.title?.trim() || 'Sem título';
  // The actions are made when first pointed at or focused: a thousand cards draw without their buttons.
  const [armed, setArmed] = useState(false);
  const arm = () => setArmed(true);
  return (
    <article
      className={pinned ? 'qv-note-card is-pinned' : 'qv-note-card'}
      onPointerEnter={armed ? undefined : arm}
      onFocus={armed ? undefined : arm}
    >
      <button type="button" className="qv-note-open" onClick={() => onOpen(note)} aria-label={`Abrir ${title}`} />
      <header className="qv-note-head">
        <span className="qv-note-category">
          <span className="qv-note-dot" style={{ background: category.dot }} aria-hidden="true" />
          {category.caption.toUpperCase()}
        </span>
        {pinned ? <Pin className="qv-note-pin-mark" size={13} aria-label="Fixada" /> : null}
      </header>
      <h3 className="qv-note-title">{title}</h3>
      {note.content ? <p className="qv-note-content">{excerpt(note.content)}</p> : null}
      <footer className="qv-note-foot">
        <span className="qv-note-tags">
          {noteTags(note).map((tag) => (
            <span key={tag} className="qv-note-tag">{`#${tag}`}</span>
          ))}
        </span>
        <time className="qv-note-date" dateTime={note.updated_at ?? undefined}>
          {editDate(note.updated_at)}
        </time>
      </footer>
      {armed ? (
        <span className="qv-note-actions">
          <IconButton label={pinned ? 'Desafixar' : 'Fixar'} onClick={() => onTogglePin(note)}>
            {pinned ? <PinOff size={14} aria-hidden="true" /> : <Pin size={14} aria-hidden="true" />}
          </IconButton>
          <IconButton label="Excluir" onClick={() => onDelete(note)}>
            <Trash2 size={14} aria-hidden="true" />
          </IconButton>
        </span>
      ) : null}
    </article>
  );
});
