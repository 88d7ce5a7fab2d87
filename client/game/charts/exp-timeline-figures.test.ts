import { describe, expect, it } from 'vitest';
import { dailyExpTotals, expEntryLine } from './exp-timeline-figures';

describe('points history', () => {
  it('sums the amounts per day and keeps the last 14 days', () => {
    const entries = Array.from({ length: 20 }, (_, index) => ({
      amount: index + 1,
      created_at: `2024-05-${String(index + 1).padStart(2, '0')}T10:00:00Z`,
    }));
    entries.push({ amount: 5, created_at: '2024-05-20T23:00:00Z' }, { amount: -3, created_at: '2024-05-20T01:00:00Z' });
    const days = dailyExpTotals([...entries].reverse());
    expect(days).toHaveLength(14);
    expect(days[0]).toEqual({ day: '2024-05-07', sum: 7 });
    expect(days.at(-1)).toEqual({ day: '2024-05-20', sum: 22 });
    expect(dailyExpTotals([{ amount: 3 }, { amount: null, created_at: '2024-05-01T00:00:00Z' }])).toEqual([
      { day: '2024-05-01', sum: 0 },
    ]);
  });

  it.each([
    [{ amount: 30, source: 'CARD', attributes_affected: { INT: 1, PER: 2 } }, '+30', 'CARD', 'INT+1, PER+2'],
    [{ amount: -40, source_detail: 'Penalidade', source: 'PENALTY' }, '-40', 'Penalidade', ''],
    [{ amount: 0 }, '+0', '?', ''],
  ])('reads an entry', (entry, amount, text, attributes) => {
    expect(expEntryLine(entry)).toMatchObject({ amount, text, attributes });
  });
});
