// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { parseCardItem, parseGroupHeader } from './card-item';

describe('parseCardItem', () => {
  it.each([
    [
      'an overdue task with an ISO moment, hours ago and an ID tail',
      '- (5) Escrever relatório [Doing] — venceu 2024-03-01T09:30 (50h atrás) (ID: a1b2c3)',
      {
        difficulty: 5,
        title: 'Escrever relatório',
        list: 'Doing',
        due: '01/03 09:30',
        ago: 'há 2 dias',
        overdue: true,
      },
    ],
    [
      'a task due soon with a written day and month',
      '- (3) Revisar [To Do] — vence 05/03 14:00 (em 5h)',
      { difficulty: 3, title: 'Revisar', list: 'To Do', due: '05/03 14:00', ago: 'em 5h', overdue: false },
    ],
    [
      'a task without a due part',
      '• (8) Estudar álgebra [Hoje]',
      { difficulty: 8, title: 'Estudar álgebra', list: 'Hoje', due: null, ago: null, overdue: null },
    ],
    [
      'an upper-case ID tail with spaces inside',
      '- (1) Ligar [Fila] (ID:  A1B2C3D4 )  ',
      { title: 'Ligar', list: 'Fila', due: null },
    ],
    ['no spaces at all', '-(2)Ler[Leituras]', { difficulty: 2, title: 'Ler', list: 'Leituras' }],
    [
      'brackets inside the title: the first list followed by a valid ending wins',
      '- (2) Ler [capítulo 3] do livro [Leituras]',
      { title: 'Ler [capítulo 3] do livro', list: 'Leituras' },
    ],
    [
      'a due part without a moment or an hours mark',
      '- (2) Ler [A] — vence amanhã',
      { title: 'Ler', list: 'A', due: null, ago: null, overdue: false },
    ],
    [
      'a date that is not on the calendar keeps its digits',
      '- (2) Ler [A] — vence 2024-02-30T10:00',
      { due: '30/02 10:00' },
    ],
    [
      'the first of two moments',
      '- (2) Ler [A] — vence 2024-03-05T08:00, antes 2024-03-04T08:00',
      { due: '05/03 08:00' },
    ],
  ])('reads %s', (_case, line, expected) => {
    expect(parseCardItem(line)).toMatchObject(expected);
  });

  it.each([
    ['24h ahead', 'vence', '(em 24h)', 'em 1 dia'],
    ['47.9h ahead', 'vence', '(em 47.9h)', 'em 1 dia'],
    ['48h ahead', 'vence', '(48h)', 'em 2 dias'],
    ['23.6h ahead', 'vence', '(em 23.6h)', 'em 24h'],
    ['3.5h ago', 'venceu', '(3.5h atrás)', 'há 4h'],
    ['0.2h ago', 'venceu', '(0.2h atrás)', 'há 0h'],
    ['no hours mark', 'venceu', '(ontem)', null],
  ])('writes %s as relative text', (_case, verb, mark, ago) => {
    expect(parseCardItem(`- (1) Tarefa [L] — ${verb} 2024-03-01T09:30 ${mark}`)?.ago).toBe(ago);
  });

  it.each([
    ['no difficulty', '- Escrever [Doing]'],
    ['a difficulty that is not a number', '- (x) Escrever [Doing]'],
    ['no marker', '(5) Escrever [Doing]'],
    ['no title', '- (5) [Doing]'],
    ['an empty list name', '- (5) Escrever []'],
    ['text after the list name', '- (5) Escrever [Doing] depois'],
    ['a due part without "vence"', '- (5) Escrever [Doing] — talvez amanhã'],
    ['no closing bracket', '- (5) Escrever [Doing'],
    ['an ID tail alone', '(ID: a1b2c3)'],
  ])('is not an item with %s', (_case, line) => {
    expect(parseCardItem(line)).toBeNull();
  });
});

describe('parseGroupHeader', () => {
  it.each([
    ['**Atrasados** (2):', { title: 'Atrasados', count: 2 }],
    ['🔴 **Atrasados** (2)', { title: 'Atrasados', count: 2 }],
    ['⚠️ **Atenção** (1):', { title: 'Atenção', count: 1 }],
    ['  📋**Lista**(13):  ', { title: 'Lista', count: 13 }],
  ])('reads %s', (line, expected) => {
    expect(parseGroupHeader(line)).toEqual(expected);
  });

  it.each([
    '**Atrasados**',
    '**Atrasados** (dois)',
    'Atrasados (2)',
    '🔥 **Quentes** (2)',
    '**** (2)',
    '**Hoje** (2): e amanhã',
  ])('is not a header: %s', (line) => {
    expect(parseGroupHeader(line)).toBeNull();
  });
});
