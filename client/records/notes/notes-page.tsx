import { Plus, Search, X } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { errorMessage } from '../../core/base';
import { DialogBox, EmptyPanel, ErrorPanel, LoadingPanel, StaleBanner, useDialogService } from '../../core/services';
import { Button, Chip, IconButton } from '../../core/ui';
import { NoteCard, type NoteCardProps } from './note-card';
import { balancedColumns, useColumnCount } from './note-columns';
import { NoteComposer } from './note-composer';
import { NoteEditor } from './note-editor';
import { CATEGORIES, chooseCategory, chooseTag, emptyDraft, pinnedFirst, type NoteDraft } from './note-fields';
import { notesApi, type Note, type NoteFields } from './notes-api';
import { useDrawnNotes } from './use-drawn-notes';
import { useNotes, type NotesOptions } from './use-notes';
import './notes-page.css';

type ComposerState = 'hidden' | 'bar' | 'open';

/** Whether a key press belongs to a field being typed in, where "/" is just a character. */
const typingIn = (target: EventTarget | null) =>
  target instanceof HTMLElement &&
  (target.isContentEditable ||
    target.tagName === 'INPUT' ||
    target.tagName === 'TEXTAREA' ||
    target.tagName === 'SELECT');

/** The cards in balanced columns, as many as the page's width holds; a long list is drawn in steps. */
function NoteColumns({ notes, listKey, ...actions }: { notes: Note[]; listKey: string } & Omit<NoteCardProps, 'note'>) {
  const count = useColumnCount();
  const columns = useMemo(() => balancedColumns(notes, count), [notes, count]);
  const limit = useDrawnNotes(columns, listKey);
  return (
    <div className="qv-notes-columns">
      {columns.map((column, index) => (
        <div key={index} className="qv-notes-column">
          {(limit === Infinity ? column : column.slice(0, limit)).map((note, row) => (
            <NoteCard key={note.id === undefined ? `#${index}-${row}` : String(note.id)} note={note} {...actions} />
          ))}
        </div>
      ))}
    </div>
  );
}

/** "Notas": the account's notes with search and filters, an inline composer and an editor. */
export function NotesPage({ api = notesApi, cache, live }: NotesOptions) {
  const state = useNotes({ api, cache, live });
  const {
    notes,
    notesKey,
    tags,
    loading,
    error,
    staleAt,
    search,
    setSearch,
    filter,
    setFilter,
    narrowed,
    setError,
    reload,
  } = state;
  const dialogs = useDialogService();
  const [composer, setComposer] = useState<ComposerState>('bar');
  const [draft, setDraft] = useState<NoteDraft>(emptyDraft);
  const [editing, setEditing] = useState<Note | null>(null);
  const searchField = useRef<HTMLInputElement>(null);
  const retry = useCallback(() => void reload(), [reload]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== '/' || event.defaultPrevented || typingIn(event.target)) return;
      event.preventDefault();
      searchField.current?.focus();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, []);

  /** Runs a change; on success clears the error and reloads, on failure shows `failure` + the message. */
  const change = useCallback(
    async (run: () => Promise<void>, failure: string): Promise<boolean> => {
      try {
        await run();
      } catch (thrown) {
        setError(`${failure}${errorMessage(thrown)}`);
        return false;
      }
      setError(null);
      void reload();
      return true;
    },
    [reload, setError],
  );

  const create = useCallback(
    async (fields: NoteFields) => {
      const saved = await change(() => api.createNote(fields), 'Falha ao gravar a nota: ');
      if (saved) {
        setDraft(emptyDraft());
        setComposer('hidden');
      }
      return saved;
    },
    [api, change],
  );

  const togglePin = useCallback(
    (note: Note) => {
      if (note.id === undefined) return;
      const id = note.id;
      void change(() => api.updateNote(id, { pinned: note.pinned !== true }), 'Falha ao atualizar a nota: ');
    },
    [api, change],
  );

  const remove = useCallback(
    (note: Note) => {
      if (note.id === undefined) return Promise.resolve(false);
      const id = note.id;
      return change(() => api.deleteNote(id), 'Falha ao apagar a nota: ');
    },
    [api, change],
  );
  const removeFromCard = useCallback((note: Note) => void remove(note), [remove]);

  const ordered = useMemo(() => pinnedFirst(notes), [notes]);
  const listed = ordered.length > 0;
  const category = filter?.kind === 'category' ? filter.value : null;
  const tag = filter?.kind === 'tag' ? filter.value : null;

  return (
    <div className="qv-notes">
      <div className="qv-notes-toolbar">
        <label className="qv-notes-search">
          <Search size={15} aria-hidden="true" />
          <span className="visually-hidden">Pesquisar notas</span>
          <input
            ref={searchField}
            type="search"
            className="n-input"
            placeholder="Pesquisar notas…  /"
            value={search}
            onChange={(event) => setSearch(event.target.value)}
          />
          {search !== '' ? (
            <IconButton label="Limpar busca" className="qv-notes-search-clear" onClick={() => setSearch('')}>
              <X size={14} aria-hidden="true" />
            </IconButton>
          ) : null}
        </label>
        <Button
          variant="primary"
          className="qv-notes-new"
          onClick={() => setComposer((shown) => (shown === 'open' ? 'hidden' : 'open'))}
        >
          <Plus size={15} aria-hidden="true" /> Nova nota
        </Button>
      </div>
      <div className="qv-notes-filters" role="group" aria-label="Categorias">
        <Chip pressed={category === null && tag === null} onClick={() => setFilter(chooseCategory(null))}>
          Todas
        </Chip>
        {CATEGORIES.map((entry) => (
          <Chip key={entry.id} pressed={category === entry.id} onClick={() => setFilter(chooseCategory(entry.id))}>
            <span className="qv-note-dot" style={{ background: entry.dot }} aria-hidden="true" />
            {entry.caption}
          </Chip>
        ))}
      </div>
      {tags.length > 0 ? (
        <div className="qv-notes-filters" role="group" aria-label="Tags">
          {tags.map((entry) => (
            <Chip
              key={entry.name}
              tone="accent"
              count={entry.count}
              pressed={tag === entry.name}
              onClick={() => setFilter(chooseTag(filter, entry.name))}
            >
              {`#${entry.name}`}
            </Chip>
          ))}
        </div>
      ) : null}
      {composer !== 'hidden' ? (
        <NoteComposer
          expanded={composer === 'open'}
          onExpandedChange={(open) => setComposer(open ? 'open' : 'bar')}
          draft={draft}
          onDraftChange={setDraft}
          onCreate={create}
        />
      ) : null}
      {staleAt !== null || (error && listed) ? <StaleBanner at={staleAt} onRetry={retry} /> : null}
      {error && listed && staleAt === null ? (
        <p className="qv-notes-error" role="alert">
          {error}
        </p>
      ) : null}
      {loading ? (
        <LoadingPanel message="Quorvel vasculha as anotações da sua conta…" />
      ) : error && !listed ? (
        <ErrorPanel detail={error} onRetry={retry} />
      ) : !listed ? (
        narrowed ? (
          <EmptyPanel
            icon="📜"
            heading="Nenhum resultado encontrado."
            hint="Tente outros termos ou ajuste os filtros."
          />
        ) : (
          <EmptyPanel
            icon="📜"
            heading="Nenhum registro nas anotações."
            hint="Quorvel aguarda o primeiro registro da sua conta."
          />
        )
      ) : (
        <NoteColumns
          notes={ordered}
          listKey={notesKey}
          onOpen={setEditing}
          onTogglePin={togglePin}
          onDelete={removeFromCard}
        />
      )}
      {editing ? (
        <NoteEditor
          key={String(editing.id)}
          note={editing}
          onSave={(fields) => {
            const id = editing.id;
            return id === undefined
              ? Promise.resolve(false)
              : change(() => api.updateNote(id, fields), 'Falha ao atualizar a nota: ');
          }}
          onDelete={() => remove(editing)}
          onClosed={() => setEditing(null)}
          confirm={dialogs.showConfirm}
        />
      ) : null}
      <DialogBox service={dialogs} />
    </div>
  );
}

export default NotesPage;
