// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { bottomEntries, moreEntries, navGroups } from './nav-entries';
import { createPageList, type PageEntry } from './page-list';
import { SAMPLE_PAGES, samplePages } from './testing/sample-pages';

const ids = (pages: readonly PageEntry[]) => pages.map((page) => page.id);
const notes = SAMPLE_PAGES.find((page) => page.id === 'notes') as PageEntry;

describe('page list', () => {
  it('orders the pages by navigation group, then by their order inside it', () => {
    expect(ids(samplePages.entries)).toEqual([
      'game',
      'board',
      'architect',
      'study',
      'papers',
      'notes',
      'memories',
      'integrations',
      'admin',
    ]);
    expect(samplePages.home.id).toBe('game');
    expect(samplePages.byId('papers')?.title).toBe('Paper Review');
    expect(samplePages.byId('native-check')).toBeUndefined();
  });

  it.each<[string, PageEntry[], string]>([
    ['a repeated id', [...SAMPLE_PAGES, { ...notes }], 'page id "notes" is used twice'],
    ['no home page', SAMPLE_PAGES.filter((page) => !page.home), 'expected exactly one home page, found 0'],
    [
      'two home pages',
      SAMPLE_PAGES.map((page) => ({ ...page, home: true })),
      'expected exactly one home page, found 9',
    ],
    [
      'an id the shell keeps for itself',
      [...SAMPLE_PAGES, { ...notes, id: 'native-check' }],
      'invalid page id "native-check"',
    ],
    ['an id that cannot stand in a fragment', [...SAMPLE_PAGES, { ...notes, id: 'a/b' }], 'invalid page id "a/b"'],
  ])('refuses %s', (_case, pages, message) => {
    expect(() => createPageList(pages)).toThrow(message);
  });
});

describe('navigation entries', () => {
  it('groups the side navigation and shows the console group only with Console access', () => {
    const captions = (access: boolean) =>
      navGroups(samplePages, access).map((group) => [group.caption, ids(group.entries)]);
    expect(captions(false)).toEqual([
      ['ROTINA', ['game', 'board', 'architect']],
      ['APRENDIZADO', ['study', 'papers']],
      ['ARQUIVO', ['notes', 'memories', 'integrations']],
    ]);
    expect(captions(true).at(-1)).toEqual(['ADMINISTRAÇÃO', ['admin']]);
  });

  it('splits the bottom navigation into its own buttons and the "Mais" sheet', () => {
    expect(ids(bottomEntries(samplePages))).toEqual(['game', 'board', 'architect', 'study']);
    expect(ids(moreEntries(samplePages, false))).toEqual(['papers', 'notes', 'memories', 'integrations']);
    expect(ids(moreEntries(samplePages, true)).at(-1)).toBe('admin');
  });
});
