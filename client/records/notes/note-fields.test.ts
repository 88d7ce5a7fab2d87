// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { createAccountCache } from '../../core/services';
import { createAppStorage, createMemoryStorage } from '../../core/storage';
import {
  categoryOf,
  changedFields,
  chooseCategory,
  chooseTag,
  draftOf,
  emptyDraft,
  excerpt,
  fieldsOf,
  keepUnchanged,
  notesCacheKey,
  parseTags,
  pinnedFirst,
  UNFILTERED_KEY,
  type NoteDraft,
} from './note-fields';
import type { Note } from './notes-api';
import { KEPT_FILTERED_LISTS, pruneNotesCache } from './notes-cache';

const draft = (fields: Partial<NoteDraft>): NoteDraft => ({ ...emptyDraft(), ...fields });

describe('what the composer sends', () => {
  it.each<[string, Partial<NoteDraft>, ReturnType<typeof fieldsOf>]>([
    [
      'content only → "Sem título"',
      { content: ' texto ' },
      { title: 'Sem título', content: 'texto', tags: [], category: 'geral', pinned: false },
    ],
    ['blank title and content → nothing', { title: '  ', content: '\n ', tags: 'a' }, null],
    [
      'tags split at commas, trimmed, blanks dropped',
      { title: 'T', tags: 'a, b,,  c , ' },
      { title: 'T', content: '', tags: ['a', 'b', 'c'], category: 'geral', pinned: false },
    ],
    [
      'category and pin as chosen',
      { title: ' Plano ', category: 'ideia', pinned: true },
      { title: 'Plano', content: '', tags: [], category: 'ideia', pinned: true },
    ],
  ])('%s', (_case, typed, sent) => {
    expect(fieldsOf(draft(typed))).toEqual(sent);
  });

  it('reads tags as typed', () => {
    expect(parseTags('a, b,,  c , ')).toEqual(['a', 'b', 'c']);
    expect(parseTags(' , ')).toEqual([]);
  });
});

describe('what the editor sends', () => {
  const note: Note = {
    id: 'n1',
    title: 'Reunião',
    content: 'Pauta',
    tags: ['trabalho', 'sprint'],
    category: 'reuniao',
    pinned: false,
  };
  it.each<[string, (opened: NoteDraft) => NoteDraft, object]>([
    ['nothing when nothing changed', (opened) => opened, {}],
    ['nothing when only spaces around the tags changed', (opened) => ({ ...opened, tags: ' trabalho ,sprint, ' }), {}],
    ['only the title', (opened) => ({ ...opened, title: 'Reunião 2 ' }), { title: 'Reunião 2' }],
    ['only the pin', (opened) => ({ ...opened, pinned: true }), { pinned: true }],
    ['the tags as a list', (opened) => ({ ...opened, tags: 'sprint' }), { tags: ['sprint'] }],
    ['an emptied title as "Sem título"', (opened) => ({ ...opened, title: ' ' }), { title: 'Sem título' }],
  ])('%s', (_case, edit, sent) => {
    expect(changedFields(note, edit(draftOf(note)))).toEqual(sent);
  });

  it('opens a note of an unknown category as "Geral", and closing it untouched sends nothing', () => {
    const odd: Note = { id: 'n2', title: 'x', category: 'outra', tags: 'não é lista' };
    expect(categoryOf(odd.category).caption).toBe('Geral');
    expect(draftOf(odd)).toMatchObject({ category: 'geral', tags: '' });
    expect(changedFields(odd, draftOf(odd))).toEqual({});
  });
});

describe('the list', () => {
  it('puts pinned notes first, each group in the order received', () => {
    const notes: Note[] = [{ id: 1 }, { id: 2, pinned: true }, { id: 3, pinned: null }, { id: 4, pinned: true }];
    expect(pinnedFirst(notes).map((note) => note.id)).toEqual([2, 4, 1, 3]);
  });

  it('keeps one filter: a tag after a category replaces it and vice versa; the current tag again clears it', () => {
    const byCategory = chooseCategory('ideia');
    const byTag = chooseTag(byCategory, 'casa');
    expect(byTag).toEqual({ kind: 'tag', value: 'casa' });
    expect(chooseCategory('diario')).toEqual({ kind: 'category', value: 'diario' });
    expect(chooseTag(byTag, 'casa')).toBeNull();
    expect(chooseTag(byTag, 'estudo')).toEqual({ kind: 'tag', value: 'estudo' });
    expect(chooseCategory(null)).toBeNull();
  });

  it('caches under "notes:" + q + "|" + tag + "|" + category', () => {
    expect(notesCacheKey({ q: 'reu', tag: '', category: 'ideia' })).toBe('notes:reu||ideia');
    expect(UNFILTERED_KEY).toBe('notes:||');
  });

  it.each([
    ['short text stays whole', 'a\nb', 'a\nb'],
    ['240 characters stay whole', 'x'.repeat(240), 'x'.repeat(240)],
    ['241 are cut with "…", line breaks kept', `${'y\n'.repeat(120)}z`, `${'y\n'.repeat(120)}…`],
    ['an emoji is never split', `${'x'.repeat(239)}😀😀`, `${'x'.repeat(239)}😀…`],
  ])('%s', (_case, content, shown) => {
    expect(excerpt(content)).toBe(shown);
  });
});

describe('keeping unchanged notes between loads', () => {
  const shown: Note[] = [
    { id: 'a', title: 'A', tags: ['casa', 'feira'], pinned: false },
    { id: 'b', title: 'B', tags: [] },
    { title: 'sem id' },
  ];
  const copy = (notes: Note[]) => notes.map((note) => structuredClone(note));

  it('answers the list shown itself when nothing changed', () => {
    const withIds = shown.slice(0, 2);
    expect(keepUnchanged(withIds, copy(withIds))).toBe(withIds);
  });

  it.each<[string, (notes: Note[]) => Note[], boolean[]]>([
    ['a changed title', ([a, b, c]) => [{ ...a, title: 'A2' }, b, c] as Note[], [false, true, false]],
    ['a changed tag', ([a, b, c]) => [{ ...a, tags: ['casa', 'mercado'] }, b, c] as Note[], [false, true, false]],
    ['a member added', ([a, b, c]) => [a, { ...b, category: 'ideia' }, c] as Note[], [true, false, false]],
    ['another order', ([a, b]) => [b, a] as Note[], [true, true]],
  ])('%s: only the notes that did not change keep their objects', (_case, change, kept) => {
    const next = change(copy(shown));
    const result = keepUnchanged(shown, next);
    expect(result).toEqual(next);
    // A note without an id is never taken for another.
    expect(result.map((note) => shown.includes(note))).toEqual(kept);
  });
});

describe('the notes cache', () => {
  it('keeps the unfiltered list and only the most recent filtered ones', () => {
    const backing = createMemoryStorage();
    const storage = createAppStorage(() => backing);
    let now = 1_000;
    const cache = createAccountCache({ storage, userId: () => 'u1', now: () => now });
    cache.write(UNFILTERED_KEY, []);
    const searches = ['r', 're', 'reu', 'reun', 'reuni', 'reunia', 'reunião'];
    for (const q of searches) {
      now += 10;
      const key = notesCacheKey({ q, tag: '', category: '' });
      cache.write(key, [{ id: q }]);
      pruneNotesCache(cache, key);
    }
    const kept = cache.keys('notes:').map((entry) => entry.key);
    expect(kept).toHaveLength(KEPT_FILTERED_LISTS + 1);
    expect(kept).toContain(UNFILTERED_KEY);
    expect(kept).toEqual(
      expect.arrayContaining(
        searches.slice(-KEPT_FILTERED_LISTS).map((q) => notesCacheKey({ q, tag: '', category: '' })),
      ),
    );
  });

  it('never forgets the list just written, even when written in the same millisecond as others', () => {
    const backing = createMemoryStorage();
    const storage = createAppStorage(() => backing);
    const cache = createAccountCache({ storage, userId: () => 'u1', now: () => 5 });
    for (const q of ['a', 'b', 'c', 'd', 'e', 'f']) cache.write(notesCacheKey({ q, tag: '', category: '' }), []);
    pruneNotesCache(cache, 'notes:a||');
    expect(cache.read('notes:a||')).not.toBeNull();
    expect(cache.keys('notes:')).toHaveLength(KEPT_FILTERED_LISTS);
  });
});
