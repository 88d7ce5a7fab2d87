import { useRef, useState } from 'react';
import type { DialogOptions } from '../../core/services';
import { Button, Modal, type CloseReason } from '../../core/ui';
import { changedFields, draftOf, type NoteDraft } from './note-fields';
import { NoteFieldsForm } from './note-fields-form';
import type { Note, NoteFields } from './notes-api';

export interface NoteEditorProps {
  note: Note;
  /** Sends the change; true when saved. */
  onSave(change: Partial<NoteFields>): Promise<boolean>;
  /** Deletes the note; true when deleted. */
  onDelete(): Promise<boolean>;
  /** The editor is done: saved, unchanged or discarded. */
  onClosed(): void;
  /** Asks through the page's dialog service; true when confirmed. */
  confirm(message: string, options: DialogOptions): Promise<boolean>;
}

export const DISCARD_QUESTION = 'As alterações não foram salvas. Descartar e fechar?';

const localDate = (value: string | null | undefined) => {
  const at = value ? new Date(value) : null;
  return at && !Number.isNaN(at.getTime()) ? at.toLocaleDateString('pt-BR') : '—';
};

/**
 * The note editor: closing it in any way saves. Only the fields changed since
 * it opened are sent, and nothing when none changed. When a save has failed
 * (offline, say), closing it again offers to discard the changes, so the user
 * is never kept inside; "Salvar" keeps trying to save.
 */
export function NoteEditor({ note, onSave, onDelete, onClosed, confirm }: NoteEditorProps) {
  const [draft, setDraft] = useState<NoteDraft>(() => draftOf(note));
  const [busy, setBusy] = useState(false);
  const failed = useRef(false);
  const asking = useRef(false);

  const save = async () => {
    const change = changedFields(note, draft);
    if (Object.keys(change).length === 0) return onClosed();
    setBusy(true);
    const saved = await onSave(change).finally(() => setBusy(false));
    if (saved) onClosed();
    else failed.current = true;
  };

  const close = async (reason: CloseReason | 'save') => {
    if (busy || asking.current) return;
    if (reason === 'save' || !failed.current) return save();
    if (Object.keys(changedFields(note, draft)).length === 0) return onClosed();
    asking.current = true;
    const discard = await confirm(DISCARD_QUESTION, {
      title: 'Alterações não salvas',
      confirmLabel: 'Descartar',
      cancelLabel: 'Continuar editando',
      destructive: true,
    }).finally(() => {
      asking.current = false;
    });
    if (discard) onClosed();
  };

  const remove = async () => {
    setBusy(true);
    const deleted = await onDelete().finally(() => setBusy(false));
    if (deleted) onClosed();
  };

  return (
    <Modal
      title="Editar nota"
      size="large"
      onClose={(reason) => void close(reason)}
      busy={busy}
      className="qv-note-editor"
    >
      <NoteFieldsForm draft={draft} onChange={setDraft} contentRows={8} showLabels />
      <p className="qv-note-editor-dates">
        {`Criado: ${localDate(note.created_at)} · Editado: ${localDate(note.updated_at)}`}
      </p>
      <div className="qv-note-editor-actions">
        <Button variant="danger" small disabled={busy} onClick={() => void remove()}>
          Excluir
        </Button>
        <Button variant="primary" small busy={busy} onClick={() => void close('save')}>
          Salvar
        </Button>
      </div>
    </Modal>
  );
}
