import { describe, expect, it } from 'vitest';
import { dayRows, recentEvents, typeRows } from './audit-figures';
import {
  firstAreaWithEvidence,
  hubName,
  journeyTimeline,
  kindCaption,
  memoryType,
  relativeTime,
  typeCaption,
  typeChips,
} from './memory-figures';

const NOW = Date.parse('2030-05-20T12:00:00Z');
const ago = (ms: number) => new Date(NOW - ms).toISOString();
const MIN = 60_000;
const HOUR = 60 * MIN;
const DAY = 24 * HOUR;

describe('relative time of a memory', () => {
  it.each([
    [59_000, 'agora'],
    [5 * MIN, 'há 5min'],
    [59 * MIN, 'há 59min'],
    [3 * HOUR, 'há 3h'],
    [36 * HOUR, 'ontem'],
    [3 * DAY, 'há 3 dias'],
    [20 * DAY, 'há 2 sem'],
    [34 * DAY, 'há 4 sem'],
  ])('%i ms ago reads %s', (ms, text) => {
    expect(relativeTime({ updated_at: ago(ms) }, NOW)).toBe(text);
  });

  it('gives a date past five weeks, prefers updated_at, and nothing for an unreadable date', () => {
    const fortyDays = relativeTime({ updated_at: ago(40 * DAY) }, NOW);
    expect(fortyDays).toMatch(/^10 de abr\.?$/);
    expect(relativeTime({ updated_at: ago(2 * MIN), created_at: ago(40 * DAY) }, NOW)).toBe('há 2min');
    expect(relativeTime({ updated_at: 'ontem à noite', created_at: ago(3 * HOUR) }, NOW)).toBe('há 3h');
    expect(relativeTime({ updated_at: 'x' }, NOW)).toBe('');
    expect(relativeTime({}, NOW)).toBe('');
  });
});

describe('captions and types', () => {
  it('captions known kinds and types, and anything else as a plain record or no type', () => {
    expect([kindCaption('observed_learning'), kindCaption('toString'), kindCaption(undefined)]).toEqual([
      'Evidência de exercícios',
      'Registro',
      'Registro',
    ]);
    expect([typeCaption('card_completion'), typeCaption('unknown'), typeCaption('constructor')]).toEqual([
      'tarefa completo',
      'sem tipo',
      'sem tipo',
    ]);
    expect(memoryType({ metadata: { memory_type: 'Preference', type: 'x' } })).toBe('preference');
    expect(memoryType({ metadata: { memory_type: '', type: 'REFLECTION' } })).toBe('reflection');
    expect(memoryType({ metadata: null })).toBe('unknown');
  });

  it('chips count each type present, sorted by type name', () => {
    const chips = typeChips([
      { metadata: { memory_type: 'reflection' } },
      { metadata: { memory_type: 'conversation' } },
      { metadata: { type: 'reflection' } },
      {},
    ]);
    expect(chips.map((chip) => `${chip.caption} (${chip.count})`)).toEqual([
      'conversa (1)',
      'reflexão (2)',
      'sem tipo (1)',
    ]);
  });
});

describe('the map', () => {
  it('opens on the first area in map order that has evidence, else preferences', () => {
    expect(firstAreaWithEvidence([{ group: 'learning' }, { group: 'interests' }])).toBe('learning');
    expect(firstAreaWithEvidence([{ group: 'journey' }])).toBe('preferences');
  });

  it('names the hub by the first name when it fits in 14 characters', () => {
    expect([hubName('Ana Clara Souza'), hubName('Maximilianopolis Silva'), hubName(''), hubName(null)]).toEqual([
      'Ana',
      'Você',
      'Você',
      'Você',
    ]);
  });

  it('lists the journey newest first: group journey or study tracks, 40 at most', () => {
    const entries = Array.from({ length: 45 }, (_, i) => ({
      id: `e${i}`,
      group: i % 2 === 0 ? 'journey' : 'goals',
      kind: i % 2 === 0 ? 'daily_review' : 'study_track',
      created_at: ago(i * DAY),
    }));
    const timeline = journeyTimeline([{ id: 'x', group: 'goals', kind: 'preference' }, ...entries]);
    expect(timeline).toHaveLength(40);
    expect(timeline.slice(0, 3).map((entry) => entry.id)).toEqual(['e0', 'e1', 'e2']);
  });
});

describe('the audit figures', () => {
  const tenDays = Object.fromEntries(
    Array.from({ length: 10 }, (_, i) => [
      `2030-05-${String(i + 1).padStart(2, '0')}`,
      { written: i, blocked_trivial: 1 },
    ]),
  );

  it('shows the last N dates ascending, without their year, bars as shares of the largest day shown', () => {
    const rows = dayRows(
      { by_day: { ...tenDays, '2030-05-10': { written: 6, blocked_trivial: 1, blocked_sensitive: 1 } } },
      7,
    );
    expect(rows.map((row) => row.label)).toEqual(['04/05', '05/05', '06/05', '07/05', '08/05', '09/05', '10/05']);
    const last = rows.at(-1);
    expect([last?.total, last?.shares.written, last?.shares.sensitive]).toEqual([8, 6 / 9, 1 / 9]);
    expect(rows.find((row) => row.date === '2030-05-09')?.shares.written).toBe(8 / 9);
  });

  it('scales against at least one, and reads odd counts as zero', () => {
    const rows = dayRows(
      {
        by_day: {
          '2030-05-01': { written: 0 },
          '2030-05-02': { written: -3 as number, blocked_trivial: 'x' as never },
        },
      },
      7,
    );
    expect(rows.map((row) => [row.total, row.shares.written])).toEqual([
      [0, 0],
      [0, 0],
    ]);
  });

  it('keeps at most 50 recent events and orders types by count, the raw type when it has no caption', () => {
    const recent = Array.from({ length: 80 }, (_, i) => ({ id: `a${i}`, event: 'WRITTEN' }));
    expect(recentEvents({ recent })).toHaveLength(50);
    expect(recentEvents({ recent: 'nada' })).toEqual([]);
    expect(typeRows({ by_type: { conversation: 2, paper_feedback: 5, odd_kind: 1 } })).toEqual([
      { type: 'paper_feedback', caption: 'feedback paper', count: 5 },
      { type: 'conversation', caption: 'conversa', count: 2 },
      { type: 'odd_kind', caption: 'odd_kind', count: 1 },
    ]);
  });
});
