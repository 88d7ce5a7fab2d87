// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { RecurringQuest } from '../game-types';
import {
  failureText,
  orderWishes,
  questCaption,
  questCount,
  questPercent,
  wishActions,
  wishChip,
  wishProgress,
} from './wish-figures';

describe('wish order', () => {
  it('puts active wishes first, then paused, then the rest, each group in the service order', () => {
    const wishes = [
      { id: 1, status: 'COMPLETED' },
      { id: 2, status: 'PAUSED' },
      { id: 3, status: 'ACTIVE' },
      { id: 4, status: 'ABANDONED' },
      { id: 5, status: 'ACTIVE' },
      { id: 6, status: null },
      { id: 7, status: 'PAUSED' },
    ];
    expect(orderWishes(wishes).map((wish) => wish.id)).toEqual([3, 5, 2, 7, 1, 4, 6]);
  });
});

describe('status chip', () => {
  it.each([
    ['ACTIVE', 'ATIVO', 'ok'],
    ['PAUSED', 'PAUSADO', 'plain'],
    ['COMPLETED', 'COMPLETO', 'gold'],
    ['ABANDONED', 'ABANDONADO', 'bad'],
    ['ARCHIVED', 'ATIVO', 'ok'],
    [null, 'ATIVO', 'ok'],
    ['toString', 'ATIVO', 'ok'],
  ])('%s shows %s (%s)', (status, label, tone) => {
    expect(wishChip(status)).toEqual({ label, tone });
  });
});

describe('status actions', () => {
  it.each([
    ['ACTIVE', ['Pausar PAUSED', 'Concluir COMPLETED']],
    ['PAUSED', ['Retomar ACTIVE']],
    ['COMPLETED', []],
    ['ABANDONED', []],
  ])('%s offers %j', (status, actions) => {
    expect(wishActions(status).map((action) => `${action.label} ${action.status}`)).toEqual(actions);
  });
});

const quest = (fields: Partial<RecurringQuest>): RecurringQuest => ({ id: 'q', title: 'Meta', ...fields });

describe('linked quest figures', () => {
  it.each<[string, Partial<RecurringQuest>, number, string]>([
    ['half done', { progress_current: 5, progress_total: 10 }, 50, '5/10'],
    ['rounded to the nearest percent', { progress_current: 2, progress_total: 3 }, 67, '2/3'],
    ['nothing planned', { progress_current: 0, progress_total: 0 }, 0, '0/0'],
    ['negative total', { progress_current: 3, progress_total: -1 }, 0, '3/-1'],
    ['missing counts', {}, 0, '0/0'],
  ])('%s: %i%% and "%s"', (_case, fields, percent, text) => {
    expect(questPercent(quest(fields))).toBe(percent);
    expect(questCount(quest(fields))).toBe(text);
  });

  it.each<[string, Partial<RecurringQuest>, string]>([
    ['a known recurrence', { recurrence: 'WEEKDAY' }, 'Seg-Sex'],
    ['custom days', { recurrence: 'CUSTOM', custom_days: [1, 3, 5] }, 'Custom (1,3,5)'],
    ['an empty day list', { recurrence: 'CUSTOM', custom_days: [] }, 'Custom'],
    ['days that are not a list', { recurrence: 'CUSTOM', custom_days: 'seg' }, 'Custom'],
    ['a daily reward', { recurrence: 'DAILY', reward_exp_per_day: 20 }, 'Todo dia · +20 pontos/dia'],
    [
      'days and reward',
      { recurrence: 'CUSTOM', custom_days: ['SEG', 'QUA'], reward_exp_per_day: 5 },
      'Custom (SEG,QUA) · +5 pontos/dia',
    ],
    ['an unknown code as it is', { recurrence: 'MONTHLY' }, 'MONTHLY'],
    ['an inherited name is no label', { recurrence: 'constructor' }, 'constructor'],
  ])('caption with %s: "%s"', (_case, fields, caption) => {
    expect(questCaption(quest(fields))).toBe(caption);
  });
});

describe('overall progress of a wish', () => {
  it.each<[string, Partial<RecurringQuest>[], { percent: number; windowDays: number }]>([
    [
      '5 of 10 and 0 of 0',
      [
        { progress_current: 5, progress_total: 10 },
        { progress_current: 0, progress_total: 0 },
      ],
      { percent: 25, windowDays: 10 },
    ],
    [
      'the window is the longest quest',
      [
        { progress_current: 30, progress_total: 30 },
        { progress_current: 9, progress_total: 90 },
      ],
      { percent: 55, windowDays: 90 },
    ],
    ['missing counts as 0', [{}, {}], { percent: 0, windowDays: 0 }],
  ])('%s', (_case, quests, expected) => {
    expect(wishProgress(quests.map(quest))).toEqual(expected);
  });

  it('is absent without linked quests', () => {
    expect(wishProgress([])).toBeNull();
  });
});

describe('failure text', () => {
  it.each<[unknown, string]>([
    [new Error('Serviço fora do ar'), 'Serviço fora do ar'],
    [new Error(''), 'Falha'],
    [new Error('   '), 'Falha'],
    [undefined, 'Falha'],
  ])('%s gives "%s"', (error, text) => {
    expect(failureText(error, 'Falha')).toBe(text);
  });
});
