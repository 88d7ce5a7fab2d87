// A notes api for tests whose answers the test gives, call by call.
import { scriptedCalls } from '../../core/base/testing/scripted-calls';
import type { Note, NoteFields, NoteQuery, NotesApi, TagCount } from './notes-api';

export function scriptedNotesApi() {
  const script = scriptedCalls();
  const { call } = script;
  const listName = ({ q = '', tag = '', category = '' }: NoteQuery = {}) => `list ${q}|${tag}|${category}`;

  const api: NotesApi = {
    listNotes: (params) => call<Note[]>(listName(params)),
    getNote: (id) => call<Note | null>(`get ${id}`),
    createNote: (fields: NoteFields) => call<undefined>('create', fields),
    updateNote: (id, change) => call<undefined>(`update ${id}`, change),
    deleteNote: (id) => call<undefined>(`delete ${id}`),
    listTags: () => call<TagCount[]>('tags'),
    listCategories: () => call<string[]>('categories'),
  };

  return {
    api,
    ...script,
    /** The body sent by the last call named `name`. */
    lastSent(name: string): unknown {
      const index = script.calls.lastIndexOf(name);
      return index < 0 ? undefined : script.sent[index];
    },
  };
}
