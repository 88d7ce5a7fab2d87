import { describe, expect, it } from 'vitest';
import type { HuntCard } from '../game-types';
import { dueFigures, firstLink, huntCardName, pickerCards, sealMinutes, type HuntSort } from './hunt-figures';

// 18/12/2026 10:00 in São Paulo (the tests' time zone).
const NOW = Date.parse('2026-12-18T10:00:00-03:00');
const inMinutes = (minutes: number) => new Date(NOW + minutes * 60_000).toISOString();

describe('due figures', () => {
  it.each<[string, number, string, string, string]>([
    ['30 min overdue rounds the hours up', -30, 'overdue', '1h atrás', '09:30'],
    ['exactly one hour overdue', -60, 'overdue', '1h atrás', '09:00'],
    ['61 min overdue', -61, 'overdue', '2h atrás', '08:59'],
    ['23 h 30 min overdue', -(23 * 60 + 30), 'overdue', '1d atrás', '17/12 10:30'],
    ['three days overdue', -3 * 1440, 'overdue', '3d atrás', '15/12 10:00'],
    ['in 45 min', 45, 'urgent', 'em 45min', '10:45'],
    ['in 59 min', 59, 'urgent', 'em 59min', '10:59'],
    ['in 90 min', 90, 'urgent', 'em 1h', '11:30'],
    ['exactly a day ahead is still urgent', 1440, 'urgent', 'em 1d', '19/12 10:00'],
    ['a day and a minute ahead', 1441, 'soon', 'em 1d', '19/12 10:01'],
    ['exactly three days ahead is soon', 4320, 'soon', 'em 3d', '21/12 10:00'],
    ['later', 4321, 'future', 'em 3d', '21/12 10:01'],
  ])('%s', (_case, minutes, urgency, relative, date) => {
    expect(dueFigures(inMinutes(minutes), NOW)).toEqual({ urgency, relative, date });
  });

  it('shows the day once the due is past local midnight even when UTC is still on today', () => {
    // 22:30 in São Paulo is 01:30 UTC of the next day.
    const late = Date.parse('2026-12-18T22:30:00-03:00');
    expect(dueFigures(new Date(late).toISOString(), NOW)?.date).toBe('22:30');
    expect(dueFigures(new Date(late + 2 * 3_600_000).toISOString(), NOW)?.date).toBe('19/12 00:30');
  });

  it.each([null, undefined, '', 'amanhã'])('has nothing for the due %j', (due) => {
    expect(dueFigures(due, NOW)).toBeNull();
  });
});

describe('the first link of a description', () => {
  it.each([
    ['a link followed by ")" and text', 'Ver (https://example.com/a?b=1) e depois', 'https://example.com/a?b=1'],
    ['the first of two', 'http://one.example/x https://two.example', 'http://one.example/x'],
    ['ends at a quote or a bracket', `"https://q.example/p" [https://b.example]`, 'https://q.example/p'],
    ['ends at a line break', 'https://l.example/p\nmais', 'https://l.example/p'],
    ['no scheme, no link', 'www.example.com e ftp://x', ''],
    ['none', null, ''],
  ])('%s', (_case, text, link) => {
    expect(firstLink(text)).toBe(link);
  });
});

describe('the minutes a seal logs', () => {
  it.each([
    [0, 0, false],
    [21, 21, false],
    [240, 240, false],
    [241, 240, true],
    [310, 240, true],
  ])('%d elapsed → %d logged, forgotten %s', (elapsed, logged, forgotten) => {
    expect(sealMinutes(elapsed)).toEqual({ logged, forgotten });
  });
});

describe('picker order', () => {
  const card = (id: string, name: string, fields: Partial<HuntCard> = {}): HuntCard => ({ id, name, ...fields });
  // Each list as the service sent it; several cards tie on purpose.
  const lists = {
    to_do: [
      card('t1', '(3) Ler capítulo', { due: inMinutes(120), minutes_logged: 10 }),
      card('t2', 'Lavar louça', { due: null }),
      card('t3', '(8) Projeto [25min]', { due: inMinutes(-60), minutes_logged: 40 }),
      card('t4', '(3) Planilha', { due: 'sem data', minutes_logged: null }),
    ],
    doing: [
      card('d1', '(3) Resumo', { due: inMinutes(120) }),
      card('d2', 'Relatório', { minutes_logged: 40 }),
      card('d3', '(8) Slides', { due: inMinutes(-60), minutes_logged: 5 }),
    ],
  };

  it.each<[HuntSort, string[]]>([
    ['default', ['d1', 'd2', 'd3', 't1', 't2', 't3', 't4']],
    // Equal dues: Doing first; no due and an unreadable one go last, in merged order.
    ['deadline', ['d3', 't3', 'd1', 't1', 'd2', 't2', 't4']],
    // No mark counts as 0.
    ['difficulty_desc', ['d3', 't3', 'd1', 't1', 't4', 'd2', 't2']],
    ['difficulty_asc', ['d2', 't2', 'd1', 't1', 't4', 'd3', 't3']],
    // Missing minutes count as 0.
    ['invested_desc', ['d2', 't3', 't1', 'd3', 'd1', 't2', 't4']],
  ])('%s', (sort, ids) => {
    expect(pickerCards(lists, sort).map((entry) => entry.card.id)).toEqual(ids);
  });

  it('leaves the lists it was given as they were', () => {
    const doing = [card('a', 'A', { minutes_logged: 1 }), card('b', 'B', { minutes_logged: 9 })];
    pickerCards({ doing, to_do: [] }, 'invested_desc');
    expect(doing.map((entry) => entry.id)).toEqual(['a', 'b']);
  });

  it('names a board card by its title when it has no name', () => {
    expect(huntCardName({ id: 'x', title: '(2) Do quadro' })).toBe('(2) Do quadro');
    expect(huntCardName({ id: 'x', name: 'Nome', title: 'Título' })).toBe('Nome');
  });
});
