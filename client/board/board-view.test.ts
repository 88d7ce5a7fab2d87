import { describe, expect, it } from 'vitest';
import type { BoardColumn } from './board-types';
import { labelCounts, NO_FILTER, overdueCount, readSort, visibleColumns, type BoardFilter } from './board-view';
import { card, idsByColumn } from './testing';

const NOW = Date.parse('2026-03-10T12:00:00-03:00');
const PAST = '2026-03-09T23:59:00-03:00';
const SOON = '2026-03-11T23:59:00-03:00';
const LATER = '2026-03-20T23:59:00-03:00';
const estudo = { id: 'l1', name: 'Estudo' };
const casa = { id: 'l2', name: 'Casa' };

const columns: BoardColumn[] = [
  {
    id: 'todo',
    name: 'To Do',
    cards: [
      card('t1', 'To Do', { title: 'Revisar Álgebra', labels: [estudo], due: PAST, difficulty: 3 }),
      card('t2', 'To Do', { title: 'Comprar pão', labels: [casa], difficulty: 8 }),
      card('t3', 'To Do', { title: 'REVISAR notas', labels: [estudo], due: LATER, difficulty: null }),
      card('t4', 'To Do', { title: 'revisão geral', labels: [estudo], due: 'amanhã', difficulty: 8 }),
      card('t5', 'To Do', { title: 'Ler artigo', due: SOON, difficulty: 8 }),
    ],
  },
  {
    id: 'doing',
    name: 'Doing',
    // Past due but met: not overdue.
    cards: [card('g1', 'Doing', { title: 'Revisar slides', due: PAST, due_complete: true })],
  },
  // In Done, a past due is never overdue.
  { id: 'done', name: 'Done', cards: [card('d1', 'Done', { title: 'Revisar prova', labels: [estudo], due: PAST })] },
];

describe('visible cards', () => {
  it.each<[string, Partial<BoardFilter>, Record<string, string[]>]>([
    [
      'no filter: everything in the service order',
      {},
      { 'To Do': ['t1', 't2', 't3', 't4', 't5'], Doing: ['g1'], Done: ['d1'] },
    ],
    ['a label', { label: 'Estudo' }, { 'To Do': ['t1', 't3', 't4'], Doing: [], Done: ['d1'] }],
    ['search in any letter case', { search: 'revisar' }, { 'To Do': ['t1', 't3'], Doing: ['g1'], Done: ['d1'] }],
    ['search without accents, padded', { search: '  ALGEBRA ' }, { 'To Do': ['t1'], Doing: [], Done: [] }],
    ['search with accents the title lacks', { search: 'revisão' }, { 'To Do': ['t4'], Doing: [], Done: [] }],
    ['a label and a search', { label: 'Estudo', search: 'Notas' }, { 'To Do': ['t3'], Doing: [], Done: [] }],
    [
      'a label no card of the search carries',
      { label: 'Casa', search: 'revisar' },
      { 'To Do': [], Doing: [], Done: [] },
    ],
    // g1 is past due but met, d1 is in Done, t4's due cannot be read: none is overdue.
    ['overdue only', { overdueOnly: true }, { 'To Do': ['t1'], Doing: [], Done: [] }],
    // Undated and unreadable dues last, in the service order.
    ['by due', { sort: 'prazo' }, { 'To Do': ['t1', 't5', 't3', 't2', 't4'], Doing: ['g1'], Done: ['d1'] }],
    // Equal difficulties keep the service order; a missing one counts as 0.
    [
      'by difficulty',
      { sort: 'dificuldade' },
      { 'To Do': ['t2', 't4', 't5', 't1', 't3'], Doing: ['g1'], Done: ['d1'] },
    ],
    [
      'a label, sorted by due',
      { label: 'Estudo', sort: 'prazo' },
      { 'To Do': ['t1', 't3', 't4'], Doing: [], Done: ['d1'] },
    ],
  ])('%s', (_case, filter, shown) => {
    expect(idsByColumn(visibleColumns(columns, { ...NO_FILTER, ...filter }, NOW))).toEqual(shown);
  });

  it('a difficulty taken from the title mark sorts as shown on the card', () => {
    const marked = [
      {
        id: 'c',
        name: 'To Do',
        cards: [card('a', 'To Do', { difficulty: 2 }), card('b', 'To Do', { title: '(13) Tese', difficulty: null })],
      },
    ];
    expect(idsByColumn(visibleColumns(marked, { ...NO_FILTER, sort: 'dificuldade' }, NOW))).toEqual({
      'To Do': ['b', 'a'],
    });
  });

  it('keeps the column objects whose visible cards did not change', () => {
    expect(visibleColumns(columns, NO_FILTER, NOW)[0]).toBe(columns[0]);
    const first = visibleColumns(columns, { ...NO_FILTER, search: 'revis' }, NOW);
    const next = visibleColumns(columns, { ...NO_FILTER, search: 'revisar' }, NOW, first);
    // "revisão geral" leaves To Do; Doing and Done show the same cards as before.
    expect(next[0]).not.toBe(first[0]);
    expect(next[1]).toBe(first[1]);
    expect(next[2]).toBe(first[2]);
  });

  it('counts overdue cards over the whole board', () => {
    expect(overdueCount(columns, NOW)).toBe(1);
  });
});

describe('label chips', () => {
  it('count cards per label name, most first, ties in the order met; a name twice on a card counts once', () => {
    const board: BoardColumn[] = [
      {
        id: 'a',
        name: 'To Do',
        cards: [
          card('1', 'To Do', { labels: [{ id: 'x', name: 'Música' }] }),
          card('2', 'To Do', { labels: [casa, { id: 'y', name: 'Casa' }] }),
        ],
      },
      {
        id: 'b',
        name: 'Done',
        cards: [card('3', 'Done', { labels: [estudo, casa] }), card('4', 'Done', { labels: [estudo] })],
      },
    ];
    expect(labelCounts(board)).toEqual([
      { name: 'Casa', count: 2 },
      { name: 'Estudo', count: 2 },
      { name: 'Música', count: 1 },
    ]);
  });
});

describe('the stored sort', () => {
  it.each<[string | null, string]>([
    ['prazo', 'prazo'],
    ['dificuldade', 'dificuldade'],
    ['PRAZO', 'padrao'],
    ['', 'padrao'],
    [null, 'padrao'],
  ])('%j reads as %s', (stored, sort) => {
    expect(readSort(stored)).toBe(sort);
  });
});
