// A notes api for tests whose answers the test gives, call by call.
import type { Note, NoteFields, NoteQuery, NotesApi, TagCount } from './notes-api';

type Waiting = { name: string; resolve(value: unknown): void; reject(error: unknown): void };

export function scriptedNotesApi() {
  const calls: string[] = [];
  const sent: unknown[] = [];
  const waiting: Waiting[] = [];
  const fixed = new Map<string, () => unknown>();

  const call = <T>(name: string, body?: unknown): Promise<T> => {
    calls.push(name);
    sent.push(body);
    const answer = fixed.get(name) ?? fixed.get(name.split(' ')[0] as string);
    if (answer) {
      try {
        return Promise.resolve(answer() as T);
      } catch (error) {
        return Promise.reject(error);
      }
    }
    return new Promise<T>((resolve, reject) =>
      waiting.push({ name, resolve: resolve as (value: unknown) => void, reject }),
    );
  };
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
    calls,
    /** What each call sent, in the order of `calls`. */
    sent,
    /** The body sent by the last call named `name`. */
    lastSent(name: string): unknown {
      const index = calls.lastIndexOf(name);
      return index < 0 ? undefined : sent[index];
    },
    /** Every later call named `name` (or of that kind, e.g. "list") answers at once; a throw rejects. */
    always(name: string, value: () => unknown) {
      fixed.set(name, value);
    },
    forget(name: string) {
      fixed.delete(name);
    },
    /** Settles the oldest waiting call named `name`. */
    settle(name: string, value: unknown, failed = false) {
      const index = waiting.findIndex((entry) => entry.name === name);
      if (index < 0)
        throw new Error(`no waiting call ${name}; waiting: ${waiting.map((entry) => entry.name).join(', ')}`);
      const [entry] = waiting.splice(index, 1) as [Waiting];
      if (failed) entry.reject(value);
      else entry.resolve(value);
    },
  };
}
