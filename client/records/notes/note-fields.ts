// What the notes page computes without drawing: categories, the fields a
// composer or editor sends, the list's order and filter, its cache key and a
// card's cut of the content.
import type { Note, NoteFields } from './notes-api';

export interface Category {
  id: string;
  caption: string;
  /** The selector's option, with its emoji. */
  option: string;
  dot: string;
}

const GENERAL: Category = { id: 'geral', caption: 'Geral', option: '📝 Geral', dot: 'var(--color-neutral-500)' };

/** In the order of the filter row. */
export const CATEGORIES: readonly Category[] = [
  { id: 'ideia', caption: 'Ideias', option: '💡 Ideia', dot: 'var(--gold)' },
  { id: 'lembrete', caption: 'Lembretes', option: '⏰ Lembrete', dot: 'oklch(0.8 0.13 55)' },
  { id: 'reuniao', caption: 'Reuniões', option: '👥 Reunião', dot: 'var(--info)' },
  { id: 'reflexao', caption: 'Reflexões', option: '🪞 Reflexão', dot: 'var(--color-accent-400)' },
  { id: 'referencia', caption: 'Referências', option: '📚 Referência', dot: 'var(--ok)' },
  { id: 'diario', caption: 'Diário', option: '📓 Diário', dot: 'oklch(0.8 0.12 165)' },
  GENERAL,
];

/** The selector's order. */
export const CATEGORY_OPTIONS: readonly Category[] = [
  'ideia',
  'reflexao',
  'lembrete',
  'reuniao',
  'referencia',
  'diario',
  'geral',
].flatMap((id) => CATEGORIES.filter((category) => category.id === id));

export const DEFAULT_CATEGORY = 'geral';

/** A note's category; one the page does not know is shown as "Geral". */
export const categoryOf = (id: string | null | undefined): Category =>
  CATEGORIES.find((category) => category.id === id) ?? GENERAL;

/** A composer's or editor's fields as typed. */
export interface NoteDraft {
  title: string;
  content: string;
  tags: string;
  category: string;
  pinned: boolean;
}

export const emptyDraft = (): NoteDraft => ({
  title: '',
  content: '',
  tags: '',
  category: DEFAULT_CATEGORY,
  pinned: false,
});

/** "a, b,,  c , " → a, b, c. */
export const parseTags = (text: string): string[] =>
  text
    .split(',')
    .map((tag) => tag.trim())
    .filter((tag) => tag !== '');

/** The tags a note holds, whatever the answer carried. */
export const noteTags = (note: Note): string[] =>
  Array.isArray(note.tags) ? note.tags.filter((tag): tag is string => typeof tag === 'string' && tag !== '') : [];

/** The five fields a draft sends; null when title and content are both blank (nothing to save). */
export function fieldsOf(draft: NoteDraft): NoteFields | null {
  const title = draft.title.trim();
  const content = draft.content.trim();
  if (title === '' && content === '') return null;
  return {
    title: title || 'Sem título',
    content,
    tags: parseTags(draft.tags),
    category: draft.category,
    pinned: draft.pinned,
  };
}

/** The editor's draft of a note as it was opened. */
export const draftOf = (note: Note): NoteDraft => ({
  title: note.title ?? '',
  content: note.content ?? '',
  tags: noteTags(note).join(', '),
  category: categoryOf(note.category).id,
  pinned: note.pinned === true,
});

/**
 * The fields the editor's draft changes against the note as opened; empty
 * when nothing changed, so that closing an untouched editor writes nothing
 * over what another device or the assistant changed meanwhile. A draft
 * emptied of title and content keeps the note's title as "Sem título".
 */
export function changedFields(opened: Note, draft: NoteDraft): Partial<NoteFields> {
  const before = draftOf(opened);
  const change: Partial<NoteFields> = {};
  const title = draft.title.trim() || 'Sem título';
  if (title !== (before.title.trim() || 'Sem título')) change.title = title;
  if (draft.content.trim() !== before.content.trim()) change.content = draft.content.trim();
  const tags = parseTags(draft.tags);
  if (tags.join('\n') !== noteTags(opened).join('\n')) change.tags = tags;
  if (draft.category !== before.category) change.category = draft.category;
  if (draft.pinned !== before.pinned) change.pinned = draft.pinned;
  return change;
}

/** Pinned notes first, each group in the order received. */
export const pinnedFirst = (notes: readonly Note[]): Note[] => [
  ...notes.filter((note) => note.pinned === true),
  ...notes.filter((note) => note.pinned !== true),
];

/** The list's one filter: none, a tag or a category. */
export type NoteFilter = { kind: 'tag' | 'category'; value: string } | null;

/** Choosing a tag or category replaces any filter; choosing the current tag again clears it. */
export function chooseTag(filter: NoteFilter, tag: string): NoteFilter {
  return filter?.kind === 'tag' && filter.value === tag ? null : { kind: 'tag', value: tag };
}

/** A category replaces any filter; none ("Todas") clears it. */
export const chooseCategory = (category: string | null): NoteFilter =>
  category === null ? null : { kind: 'category', value: category };

export interface ListParams {
  q: string;
  tag: string;
  category: string;
}

export const listParams = (search: string, filter: NoteFilter): ListParams => ({
  q: search,
  tag: filter?.kind === 'tag' ? filter.value : '',
  category: filter?.kind === 'category' ? filter.value : '',
});

export const NOTES_CACHE_PREFIX = 'notes:';

/** "notes:" + q + "|" + tag + "|" + category. */
export const notesCacheKey = ({ q, tag, category }: ListParams): string =>
  `${NOTES_CACHE_PREFIX}${q}|${tag}|${category}`;

/** The unfiltered list's key, which is always kept. */
export const UNFILTERED_KEY = notesCacheKey({ q: '', tag: '', category: '' });

export const EXCERPT_LENGTH = 240;

/** The content cut to 240 characters with "…" when longer; line breaks stay. */
export function excerpt(content: string | null | undefined): string {
  const text = content ?? '';
  // No more code units than the cut holds: no more characters either.
  if (text.length <= EXCERPT_LENGTH) return text;
  const chars = Array.from(text);
  return chars.length > EXCERPT_LENGTH ? `${chars.slice(0, EXCERPT_LENGTH).join('')}…` : text;
}

const sameValue = (a: unknown, b: unknown): boolean =>
  Object.is(a, b) ||
  (Array.isArray(a) &&
    Array.isArray(b) &&
    a.length === b.length &&
    a.every((item, index) => Object.is(item, b[index])));

/** Whether two notes hold the same members with the same values (lists compared item by item). */
function sameNote(a: Note, b: Note): boolean {
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  return keys.every((key) => sameValue(a[key as keyof Note], b[key as keyof Note]));
}

/**
 * The new list with every note that did not change replaced by the object
 * shown before, so a reload or a filter redraws only the cards that changed;
 * the list shown before itself when nothing changed at all.
 */
export function keepUnchanged(shown: readonly Note[], next: Note[]): Note[] {
  const byId = new Map<Note['id'], Note>();
  for (const note of shown) if (note.id !== undefined) byId.set(note.id, note);
  let same = shown.length === next.length;
  const kept = next.map((note, index) => {
    const before = note.id === undefined ? undefined : byId.get(note.id);
    const chosen = before !== undefined && sameNote(before, note) ? before : note;
    if (chosen !== shown[index]) same = false;
    return chosen;
  });
  return same ? (shown as Note[]) : kept;
}
