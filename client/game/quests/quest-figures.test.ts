// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { GameQuest, RecurringQuest } from '../game-types';
import {
  deadlineText,
  pairsText,
  planDays,
  questBadge,
  questPercent,
  recurrenceLabel,
  recurringProgress,
  statusChip,
} from './quest-figures';

// Noon, local time, so the dates below never straddle midnight in any zone the tests run in.
const NOW = new Date(2026, 11, 16, 12, 0).getTime();
const at = (day: number) => new Date(2026, 11, day, 12, 0).toISOString();

describe('deadline text', () => {
  it.each<[string, GameQuest, { text: string; overdue: boolean } | null]>([
    ['future deadline', { status: 'ACTIVE', deadline: at(20) }, { text: 'Prazo 20/12/2026', overdue: false }],
    ['active and past', { status: 'ACTIVE', deadline: at(10) }, { text: 'Venceu 10/12/2026', overdue: true }],
    [
      'completed and past stays neutral',
      { status: 'COMPLETED', deadline: at(10) },
      { text: 'Prazo 10/12/2026', overdue: false },
    ],
    [
      'failed and past stays neutral',
      { status: 'FAILED', deadline: at(2) },
      { text: 'Prazo 02/12/2026', overdue: false },
    ],
    ['no deadline', { status: 'ACTIVE', deadline: null }, null],
    ['not a date', { status: 'ACTIVE', deadline: 'amanhã' }, null],
  ])('%s', (_case, quest, expected) => {
    expect(deadlineText(quest, NOW)).toEqual(expected);
  });
});

describe('progress', () => {
  it.each<[Partial<GameQuest>, number | null]>([
    [{ progress_current: 2, progress_total: 3 }, 67],
    [{ progress_current: 1, progress_total: 8 }, 13],
    [{ progress_current: 3, progress_total: 0 }, null],
    [{ progress_current: null, progress_total: 5 }, 0],
    [{}, null],
  ])('quest %j → %s', (quest, percent) => {
    expect(questPercent(quest)).toBe(percent);
  });

  it.each<[Partial<RecurringQuest>, string, number]>([
    [{ progress_current: 11, progress_total: 90 }, '11/90 dias · 12%', 12],
    [{ progress_current: null, progress_total: 43 }, '0/43 dias · 0%', 0],
    [{ progress_current: 4, progress_total: 0 }, '4/0 dias · 0%', 0],
    [{ progress_current: 3, progress_total: 3 }, '3/3 dias · 100%', 100],
  ])('recurring %j → "%s"', (quest, text, percent) => {
    expect(recurringProgress(quest)).toEqual({ text, percent });
  });
});

describe('labels', () => {
  it.each([
    ['DAILY', 'Todo dia'],
    ['WEEKDAY', 'Seg-Sex'],
    ['WEEKLY', 'Semanal'],
    ['BIWEEKLY', 'Quinzenal'],
    ['CUSTOM', 'Custom'],
    ['MONTHLY', 'MONTHLY'],
  ])('recurrence %s → %s', (code, label) => {
    expect(recurrenceLabel(code)).toBe(label);
  });

  it.each([
    ['PAUSED', 'PAUSADO', 'info'],
    ['EXPIRED', 'ENCERRADO POR PRAZO', 'bad'],
    ['COMPLETED', 'COMPLETO', 'gold'],
    ['ARCHIVED', 'ATIVO', 'ok'],
    [null, 'ATIVO', 'ok'],
  ])('status %s → %s (%s)', (status, label, tone) => {
    expect(statusChip(status)).toEqual({ label, tone });
  });

  it.each([
    ['BOSS', 'CHEFE', 'boss'],
    ['RECURRING', 'RECORRENTE', 'warn'],
    ['WEEKLY', 'SEMANAL', 'plain'],
    ['SIDE', 'SIDE', 'plain'],
  ])('quest type %s → %s (%s)', (type, label, tone) => {
    expect(questBadge(type)).toEqual({ label, tone });
  });

  it('writes extras and penalties as "name: value" pairs, none when empty', () => {
    expect(pairsText({ exp: 120, VIT: 1 })).toBe('exp: 120, VIT: 1');
    expect(pairsText({})).toBeNull();
    expect(pairsText(null)).toBeNull();
  });
});

describe('plan days', () => {
  it.each([
    ['30', 30],
    [' 365 ', 365],
    ['1', 1],
    ['', 90],
    ['0', 90],
    ['-5', 90],
    ['366', 90],
    ['2.5', 90],
    ['abc', 90],
  ])('"%s" → %d', (text, days) => {
    expect(planDays(text)).toBe(days);
  });
});
