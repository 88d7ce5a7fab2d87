// The notes endpoints: /notes with its search and filters, one note by id,
// the tag counts and the categories.
import { apiClient, apiPath, isRecord, listOf, query, recordOf, type ApiClient } from '../../core/api';

/** A note as the service sends it; any member may be missing. */
export interface Note {
  id?: string | number;
  title?: string | null;
  content?: string | null;
  tags?: unknown;
  category?: string | null;
  pinned?: boolean | null;
  created_at?: string | null;
  updated_at?: string | null;
}

/** What a create sends, and what a change sends a part of. */
export interface NoteFields {
  title: string;
  content: string;
  tags: string[];
  category: string;
  pinned: boolean;
}

export interface TagCount {
  name: string;
  count: number;
}

export interface NoteQuery {
  q?: string;
  tag?: string;
  category?: string;
  pinned?: boolean;
}

export interface NotesApi {
  listNotes(params?: NoteQuery): Promise<Note[]>;
  getNote(id: string | number): Promise<Note | null>;
  createNote(fields: NoteFields): Promise<void>;
  /** Sends only the fields given. */
  updateNote(id: string | number, change: Partial<NoteFields>): Promise<void>;
  deleteNote(id: string | number): Promise<void>;
  listTags(): Promise<TagCount[]>;
  listCategories(): Promise<string[]>;
}

const json = (method: string, body: object) => ({ method, body: JSON.stringify(body) });

/** The tag counts of an answer: named entries only, counts that are not numbers as 0. */
function tagsOf(body: unknown): TagCount[] {
  return listOf<Record<string, unknown>>(recordOf<{ tags?: unknown }>(body)?.tags)
    .filter((tag) => typeof tag.name === 'string' && tag.name !== '')
    .map((tag) => ({
      name: tag.name as string,
      count: typeof tag.count === 'number' && Number.isFinite(tag.count) ? tag.count : 0,
    }));
}

export function createNotesApi(api: ApiClient = apiClient): NotesApi {
  const notePath = (id: string | number) => apiPath`/notes/${id}`;
  return {
    listNotes: ({ q, tag, category, pinned } = {}) =>
      api.request<unknown>('/notes' + query({ q, tag, category, pinned })).then((body) => listOf<Note>(body)),
    getNote: (id) => api.request<unknown>(notePath(id)).then((body) => recordOf<Note>(body)),
    async createNote(fields) {
      await api.request('/notes', json('POST', fields));
    },
    async updateNote(id, change) {
      await api.request(notePath(id), json('PUT', change));
    },
    async deleteNote(id) {
      await api.request(notePath(id), { method: 'DELETE' });
    },
    listTags: () => api.request<unknown>('/notes/tags').then(tagsOf),
    listCategories: () =>
      api.request<unknown>('/notes/categories').then((body) => {
        const categories = isRecord(body) ? body.categories : undefined;
        return Array.isArray(categories) ? categories.filter((item): item is string => typeof item === 'string') : [];
      }),
  };
}

export const notesApi: NotesApi = createNotesApi();
