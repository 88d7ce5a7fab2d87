// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { classifyLine } from './text-line';

const text = (value: string) => ({ type: 'text', text: value });
const bold = (value: string) => ({ type: 'bold', text: value });

describe('classifyLine', () => {
  it.each([
    ['   ', { kind: 'empty' }],
    ['ID: a1b2c3', { kind: 'hidden' }],
    ['  id:A1B2C3D4E5  ', { kind: 'hidden' }],
    ['══════', { kind: 'rule' }],
    ['--=--__——', { kind: 'rule' }],
    ['## Missões de hoje:', { kind: 'heading', level: 2, pieces: [text('Missões de hoje')] }],
    ['#### **Foco**', { kind: 'heading', level: 4, pieces: [bold('Foco')] }],
    ['⚔️ *Missões* ⚔️', { kind: 'kicker', symbol: '⚔️', text: 'Missões' }],
    ['>> *Status*>>', { kind: 'kicker', symbol: '>>', text: 'Status' }],
    [
      'EXP: `█████░░░░░` 1200/2400 (50%)',
      { kind: 'progress', label: 'EXP', current: 1200, maximum: 2400, percent: 50 },
    ],
    [
      'Vida: total: `██░` 7.5 / 10 (75.5%)',
      { kind: 'progress', label: 'Vida: total', current: 7.5, maximum: 10, percent: 75.5 },
    ],
    [
      '💪 STR: `12` 🧠 INT: `15` e mais',
      {
        kind: 'stats',
        stats: [
          { symbol: '💪', code: 'STR', value: '12' },
          { symbol: '🧠', code: 'INT', value: '15' },
        ],
      },
    ],
    [
      '⚔️AGI:`3` ❤VIT: `-2`',
      {
        kind: 'stats',
        stats: [
          { symbol: '⚔️', code: 'AGI' },
          { symbol: '❤', code: 'VIT', value: '-2' },
        ],
      },
    ],
    [
      '[14:05] CARD.MOVED — Revisar → Done',
      { kind: 'event', time: '14:05', type: 'CARD.MOVED', detail: 'Revisar → Done' },
    ],
    [
      '[2024-03-01 09:30] LEVEL_UP.REACHED',
      { kind: 'event', time: '2024-03-01 09:30', type: 'LEVEL_UP.REACHED', detail: null },
    ],
    ['+0 EXP — nada', { kind: 'points', points: 0, reason: 'nada' }],
    ['-15 EXP — atraso', { kind: 'points', points: -15, reason: 'atraso' }],
    ['- comprar pão', { kind: 'indented', pieces: [text('- comprar pão')] }],
    ['• **lembrar**', { kind: 'indented', pieces: [text('• '), bold('lembrar')] }],
    ['Olá, tudo bem?', { kind: 'plain', pieces: [text('Olá, tudo bem?')] }],
  ])('%s', (line, expected) => {
    expect(classifyLine(line)).toMatchObject(expected);
  });

  it.each([
    ['an ID with five digits', 'ID: a1b2c'],
    ['an ID with more text', 'ID: a1b2c3 feito'],
    ['a rule of five', '═════'],
    ['five hashes', '##### Título'],
    ['a hash without a space', '#Título'],
    ['a kicker whose symbols differ', '⚔️ *Missões* 🛡️'],
    ['a kicker with a four-character symbol', '>>>> *Status* >>>>'],
    ['a bar of other characters', 'EXP: `#####-----` 1200/2400 (50%)'],
    ['a bar without a percentage', 'EXP: `█████░░░░░` 1200/2400'],
    ['a bar with more after it', 'EXP: `█████░░░░░` 1200/2400 (50%) hoje'],
    ['a single stat', '💪 STR: `12`'],
    ['an event time of three characters', '[9h] CARD.MOVED'],
    ['an event type in lower case', '[14:05] card.moved'],
    ['points without a sign', '15 EXP — bônus'],
    ['points without a reason', '+15 EXP —'],
    ['a dash without a space', '-sem espaço'],
  ])('draws %s as a plain line', (_case, line) => {
    expect(classifyLine(line).kind).toBe('plain');
  });
});
