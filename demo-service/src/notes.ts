// Notes: short records with a title, free text, tags, a category and a pin.
// Search is accent- and case-insensitive over title, content and tags, as a
// user typing "reuniao" expects to find "Reunião".

export const NOTE_CATEGORIES = ['ideia', 'lembrete', 'reuniao', 'reflexao', 'referencia', 'diario', 'geral'] as const;
export type NoteCategory = (typeof NOTE_CATEGORIES)[number];

export interface Note {
  id: string;
  title: string;
  content: string;
  tags: string[];
  category: NoteCategory;
  pinned: boolean;
  /** ISO times. */
  created_at: string;
  updated_at: string;
}

/** The fields a client writes; a change names any of them. */
export type NoteFields = Pick<Note, 'title' | 'content' | 'tags' | 'category' | 'pinned'>;
const FIELD_NAMES = ['title', 'content', 'tags', 'category', 'pinned'] as const;

export const MAX_NOTE_TITLE = 200;
export const MAX_NOTE_CONTENT = 20_000;
export const MAX_NOTE_TAGS = 30;
export const MAX_TAG_LENGTH = 40;
export const NOTE_NOT_FOUND = 'Nota não encontrada.';

/** Lower case without accents: the form searches compare. */
export const folded = (text: string): string => text.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();

export interface NoteFilter {
  q?: string;
  tag?: string;
  category?: string;
  pinned?: boolean;
}

export function matchesFilter(note: Note, { q, tag, category, pinned }: NoteFilter): boolean {
  if (category !== undefined && note.category !== category) return false;
  if (pinned !== undefined && note.pinned !== pinned) return false;
  if (tag !== undefined && !note.tags.some((own) => folded(own) === folded(tag))) return false;
  if (q !== undefined && q.trim() !== '') {
    const wanted = folded(q.trim());
    const haystack = [note.title, note.content, ...note.tags].map(folded);
    if (!haystack.some((text) => text.includes(wanted))) return false;
  }
  return true;
}

/** Newest edit first. */
export const byLatestEdit = (a: Note, b: Note): number => b.updated_at.localeCompare(a.updated_at);

/** Each tag with how many notes carry it, most used first, then by name. */
export function tagCounts(notes: readonly Note[]): { name: string; count: number }[] {
  const counts = new Map<string, number>();
  for (const note of notes) for (const tag of note.tags) counts.set(tag, (counts.get(tag) ?? 0) + 1);
  return [...counts]
    .map(([name, count]) => ({ name, count }))
    .sort((a, b) => b.count - a.count || a.name.localeCompare(b.name, 'pt-BR'));
}

/** A check's outcome: the value, or the text the client shows. */
export type Checked<T> = { ok: true; value: T } | { ok: false; detail: string };

const isObject = (body: unknown): body is Record<string, unknown> =>
  typeof body === 'object' && body !== null && !Array.isArray(body);

/** Tags trimmed, blanks dropped, repeats (ignoring case and accents) kept once. */
function cleanTags(tags: readonly string[]): string[] {
  const seen = new Set<string>();
  const kept: string[] = [];
  for (const tag of tags.map((tag) => tag.trim())) {
    if (tag === '' || seen.has(folded(tag))) continue;
    seen.add(folded(tag));
    kept.push(tag);
  }
  return kept;
}

/**
 * The fields of a create (`whole`: title or content required, the rest
 * defaulted) or of a change (any subset, at least one). Texts come back trimmed.
 */
export function checkNoteFields(body: unknown, whole: boolean): Checked<Partial<NoteFields>> {
  if (!isObject(body)) return { ok: false, detail: 'Envie a nota como um objeto JSON.' };
  const extra = Object.keys(body).filter((key) => !(FIELD_NAMES as readonly string[]).includes(key));
  if (extra.length > 0) return { ok: false, detail: `Campo desconhecido: ${extra.join(', ')}.` };
  const value: Partial<NoteFields> = {};
  const { title, content, tags, category, pinned } = body;
  if (title !== undefined) {
    if (typeof title !== 'string') return { ok: false, detail: 'O título deve ser um texto.' };
    if (title.trim().length > MAX_NOTE_TITLE) {
      return { ok: false, detail: `O título deve ter no máximo ${MAX_NOTE_TITLE} caracteres.` };
    }
    value.title = title.trim();
  }
  if (content !== undefined) {
    if (typeof content !== 'string') return { ok: false, detail: 'O conteúdo deve ser um texto.' };
    if (content.length > MAX_NOTE_CONTENT) {
      return { ok: false, detail: `O conteúdo deve ter no máximo ${MAX_NOTE_CONTENT} caracteres.` };
    }
    value.content = content.trim();
  }
  if (tags !== undefined) {
    if (!Array.isArray(tags) || !tags.every((tag) => typeof tag === 'string')) {
      return { ok: false, detail: 'As tags devem ser uma lista de textos.' };
    }
    const cleaned = cleanTags(tags);
    if (cleaned.length > MAX_NOTE_TAGS) return { ok: false, detail: `Use no máximo ${MAX_NOTE_TAGS} tags.` };
    if (cleaned.some((tag) => tag.length > MAX_TAG_LENGTH)) {
      return { ok: false, detail: `Cada tag deve ter no máximo ${MAX_TAG_LENGTH} caracteres.` };
    }
    value.tags = cleaned;
  }
  if (category !== undefined) {
    if (typeof category !== 'string' || !(NOTE_CATEGORIES as readonly string[]).includes(category)) {
      return { ok: false, detail: `Categoria inválida: ${String(category)}. Use ${NOTE_CATEGORIES.join(', ')}.` };
    }
    value.category = category as NoteCategory;
  }
  if (pinned !== undefined) {
    if (typeof pinned !== 'boolean') return { ok: false, detail: 'O campo pinned deve ser true ou false.' };
    value.pinned = pinned;
  }
  if (whole && !value.title && !value.content) {
    return { ok: false, detail: 'Escreva um título ou um conteúdo para a nota.' };
  }
  if (!whole && Object.keys(value).length === 0) {
    return { ok: false, detail: 'Envie ao menos um campo da nota para alterar.' };
  }
  return { ok: true, value };
}

/** A new note from checked fields, created at `now`. */
export function newNote(id: string, fields: Partial<NoteFields>, now: Date): Note {
  const at = now.toISOString();
  return {
    id,
    title: fields.title || 'Sem título',
    content: fields.content ?? '',
    tags: fields.tags ?? [],
    category: fields.category ?? 'geral',
    pinned: fields.pinned ?? false,
    created_at: at,
    updated_at: at,
  };
}

const sameValue = (a: unknown, b: unknown) =>
  Array.isArray(a) && Array.isArray(b) ? a.length === b.length && a.every((item, i) => item === b[i]) : a === b;

/**
 * Applies a checked change. The edit time moves only when a value really
 * changes, so a client re-sending what it read leaves the note as it was.
 * Returns the names of the fields that changed.
 */
export function applyNoteChange(note: Note, change: Partial<NoteFields>, now: Date): string[] {
  const changed = FIELD_NAMES.filter((name) => change[name] !== undefined && !sameValue(note[name], change[name]));
  if (changed.length === 0) return [];
  Object.assign(note, change);
  note.updated_at = now.toISOString();
  return changed;
}
