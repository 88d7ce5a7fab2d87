import { describe, expect, it } from 'vitest';
import {
  buildPatch,
  cardFields,
  costLine,
  dueDateValue,
  energyCost,
  loggedTime,
  placeCard,
  reconcileColumns,
  titleRows,
  type CardFields,
} from './board-figures';
import type { BoardCard } from './board-types';
import { card, cardAt, idsByColumn, sampleColumns } from './testing';

describe('energy cost', () => {
  it.each([
    [1, 5],
    [2, 8],
    [3, 13],
    [5, 21],
    [8, 34],
    [13, 55],
    [21, 89],
    [4, 16],
    [7, 28],
  ])('difficulty %i costs %i', (difficulty, cost) => {
    expect(energyCost(difficulty)).toBe(cost);
  });

  it.each<[number, number | null, string, boolean]>([
    [8, 30, 'custo 34 / 30', true],
    [8, 34, 'custo 34 / 34', false],
    [2, 100, 'custo 8 / 100', false],
    [21, null, 'custo 89', false],
    [1, 0, 'custo 5 / 0', true],
  ])('difficulty %i with energy %s reads "%s" (short: %s)', (difficulty, energy, text, short) => {
    expect(costLine(difficulty, energy)).toEqual({ text, short });
  });
});

describe('due date in São Paulo', () => {
  it.each<[string | null, string]>([
    ['2026-01-15T02:30:00Z', '2026-01-14'],
    ['2026-01-15T03:00:00Z', '2026-01-15'],
    ['2026-12-31T23:59:00-03:00', '2026-12-31'],
    ['2027-01-01T02:59:00Z', '2026-12-31'],
    [null, ''],
    ['', ''],
    ['amanhã', ''],
  ])('%s is the date "%s"', (due, date) => {
    expect(dueDateValue(due)).toBe(date);
  });
});

describe('the editor patch', () => {
  const base = card('a', 'To Do', {
    title: '(5) Revisar cálculo [25 min]',
    difficulty: 5,
    desc: 'Capítulo 3',
    due: '2026-01-15T02:30:00Z',
  });
  const edit = (changes: Partial<CardFields>, from: BoardCard = base) =>
    buildPatch(from, { ...cardFields(from), ...changes });

  it.each<[string, Partial<CardFields>, BoardCard, object]>([
    ['nothing changed sends nothing', {}, base, {}],
    ['a changed title is sent trimmed', { title: '  Revisar álgebra  ' }, base, { title: 'Revisar álgebra' }],
    ['a title changed only by blanks around it sends nothing', { title: ` ${base.title} ` }, base, {}],
    ['a blank title is never sent', { title: '   ', difficulty: 8 }, base, { difficulty: 8 }],
    ['clearing the date sends clear_due only', { dueDate: '' }, base, { clear_due: true }],
    ['a new date is sent as the date', { dueDate: '2026-02-01' }, base, { due: '2026-02-01' }],
    ['an unchanged date (the 14th in São Paulo) sends nothing', { dueDate: '2026-01-14' }, base, {}],
    [
      'a card without difficulty gets 2 on its first save',
      {},
      card('b', 'Doing', { difficulty: null, desc: null }),
      { difficulty: 2 },
    ],
    ['a missing description counts as empty', { desc: '' }, card('c', 'To Do', { desc: null }), {}],
    ['a description is sent when it changed', { desc: 'Novo texto' }, base, { desc: 'Novo texto' }],
  ])('%s', (_case, changes, from, patch) => {
    expect(edit(changes, from)).toEqual(patch);
  });
});

describe('small figures', () => {
  it.each([
    [0, '0m'],
    [45, '45m'],
    [60, '1h'],
    [65, '1h 5m'],
    [150, '2h 30m'],
  ])('%i minutes read "%s"', (minutes, text) => {
    expect(loggedTime(minutes)).toBe(text);
  });

  it.each([
    ['', 1],
    ['x'.repeat(60), 1],
    ['x'.repeat(61), 2],
    ['x'.repeat(500), 3],
  ])('a title of %#: %i rows', (title, rows) => {
    expect(titleRows(title)).toBe(rows);
  });
});

describe('column edits', () => {
  it('places a card at an index of its column and leaves untouched columns as they were', () => {
    const columns = sampleColumns();
    const moved = placeCard(columns, card('a', 'Doing'), 'Doing', 0);
    expect(idsByColumn(moved)).toEqual({ 'To Do': ['b', 'c'], Doing: ['a', 'd'], Done: ['e'] });
    expect(moved[2]).toBe(columns[2]);
    const back = placeCard(moved, cardAt(columns, 'To Do', 0), 'To Do', 0);
    expect(idsByColumn(back)).toEqual(idsByColumn(columns));
  });

  it('a reload that changes nothing keeps every object; a changed card renews only its column', () => {
    const shown = sampleColumns();
    expect(reconcileColumns(shown, sampleColumns())).toBe(shown);
    const answer = sampleColumns({ Doing: [card('d', 'Doing', { title: 'Renomeada' })] });
    const merged = reconcileColumns(shown, answer);
    expect(merged[0]).toBe(shown[0]);
    expect(merged[2]).toBe(shown[2]);
    expect(merged[1]).not.toBe(shown[1]);
    expect(cardAt(merged, 'Doing', 0).title).toBe('Renomeada');
  });
});
