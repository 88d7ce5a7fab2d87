import { useEffect, useRef, useState } from 'react';
import { Button } from '../../core/ui';
import { fieldsOf, type NoteDraft } from './note-fields';
import { NoteFieldsForm } from './note-fields-form';
import type { NoteFields } from './notes-api';

export interface NoteComposerProps {
  /** Opens expanded (the page's " Nova nota"). */
  expanded: boolean;
  onExpandedChange(expanded: boolean): void;
  /** What is typed; the page holds it, so hiding the composer loses nothing. */
  draft: NoteDraft;
  onDraftChange(draft: NoteDraft): void;
  /** Sends the note; true when it was saved (the page then resets the draft). */
  onCreate(fields: NoteFields): Promise<boolean>;
}

/**
 * The inline composer. It saves on "Salvar", on Escape inside it and on any
 * press outside it; a blank note just collapses. Its fields reset only once
 * the service has the note: a failed save keeps everything typed.
 */
export function NoteComposer({ expanded, onExpandedChange, draft, onDraftChange, onCreate }: NoteComposerProps) {
  const [saving, setSaving] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  const titleRef = useRef<HTMLInputElement>(null);
  const inFlight = useRef(false);
  const latest = useRef({ draft, onCreate, onExpandedChange });
  latest.current = { draft, onCreate, onExpandedChange };

  const submit = async () => {
    const { draft: typed, onCreate: create, onExpandedChange: expand } = latest.current;
    if (inFlight.current) return;
    const fields = fieldsOf(typed);
    if (!fields) {
      expand(false);
      return;
    }
    inFlight.current = true;
    setSaving(true);
    try {
      await create(fields);
    } finally {
      inFlight.current = false;
      setSaving(false);
    }
  };
  const submitRef = useRef(submit);
  submitRef.current = submit;

  useEffect(() => {
    if (!expanded) return;
    const onPress = (event: MouseEvent) => {
      if (event.target instanceof Node && box.current?.contains(event.target)) return;
      void submitRef.current();
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [expanded]);

  useEffect(() => {
    if (expanded) titleRef.current?.focus();
  }, [expanded]);

  if (!expanded) {
    return (
      <button type="button" className="qv-note-composer-bar" onClick={() => onExpandedChange(true)}>
        Criar uma nota…
      </button>
    );
  }
  return (
    <div
      ref={box}
      className="qv-note-composer"
      role="group"
      aria-label="Nova nota"
      onKeyDown={(event) => {
        if (event.key !== 'Escape') return;
        event.preventDefault();
        void submit();
      }}
    >
      <NoteFieldsForm draft={draft} onChange={onDraftChange} contentRows={3} showLabels={false} titleRef={titleRef} />
      <div className="qv-note-composer-actions">
        <Button variant="primary" small busy={saving} onClick={() => void submit()}>
          Salvar
        </Button>
      </div>
    </div>
  );
}
