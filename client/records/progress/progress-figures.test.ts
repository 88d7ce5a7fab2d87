import { describe, expect, it } from 'vitest';
import { downloadFigures } from './download-figures';
import { typeSlices } from './goals-section';
import { readSummary, roundedMean, sprintLabel, wipCapacity } from './progress-figures';

describe('WIP capacity', () => {
  it.each([
    [15, 60, 'Atenção'],
    [21, 84, 'Sobrecarregado'],
    [30, 100, 'Sobrecarregado'],
    [12.5, 50, 'Saudável'],
    [0, 0, 'Saudável'],
  ])('%s points in Doing are %s%% and %s', (points, percent, label) => {
    expect(wipCapacity(points)).toMatchObject({ percent, label });
  });
});

describe('summary reading', () => {
  it('drops the years of sprint dates', () => {
    expect(sprintLabel('Sprint 12/05/2024')).toBe('Sprint 12/05');
    expect(sprintLabel('Sprint 12/05/2024 – 19/05/2024')).toBe('Sprint 12/05 – 19/05');
    expect(sprintLabel('Sprint 3')).toBe('Sprint 3');
  });

  it('counts absent numbers as 0 in sums and means', () => {
    const summary = readSummary({
      notes: { total: null, by_category: { ideia: 'x', geral: 2 } },
      trello: {
        board_health: { doing: { points: null } },
        sprint_velocity: [{ sprint: 'A', points: null }, { sprint: 'B', points: 8 }, 'odd'],
      },
    });
    expect(summary.notes.total).toBe(0);
    expect(summary.notes.byCategory).toEqual([
      { key: 'ideia', count: 0 },
      { key: 'geral', count: 2 },
    ]);
    expect(summary.board?.health?.doing).toEqual({ cards: 0, points: 0 });
    expect(roundedMean(summary.board?.velocity.map((sprint) => sprint.points) ?? [])).toBe(4);
    expect(roundedMean([])).toBe(0);
    expect(summary.quests).toBeNull();
    expect(readSummary(null).board).toBeNull();
  });

  it('labels no pie slice when the counts add up to nothing', () => {
    expect(typeSlices([])).toEqual([]);
    expect(typeSlices([{ key: 'DAILY', count: 0 }])).toEqual([]);
    expect(
      typeSlices([
        { key: 'DAILY', count: 1 },
        { key: 'BOSS', count: 2 },
        { key: 'OTHER', count: 0 },
      ]).map((slice) => slice.label),
    ).toEqual(['Diária 33%', 'Boss 67%']);
  });
});

describe('download figures', () => {
  const row = (fields: Record<string, unknown>) => ({
    platform: 'linux-x86_64',
    version: '1.0.11',
    channel: 'site',
    day: '2024-05-12',
    started: 2,
    completed: 1,
    requests: 3,
    automated: false,
    ...fields,
  });

  it('adds rows of the same platform, version and channel, leaving automated rows out', () => {
    const figures = downloadFigures({
      rows: [
        row({}),
        row({ platform: 'windows-x86_64' }),
        row({ day: '2024-05-13', started: 5, completed: 4 }),
        row({ channel: 'updater', started: 7, completed: 7 }),
        row({ automated: true, started: 50 }),
        row({ started: null, completed: undefined }),
      ],
      page_views: [{ views: 10 }, { views: 4, automated: true }, { views: 'x' }],
    });
    expect(figures.table).toEqual([
      { platform: 'linux-x86_64', version: '1.0.11', channel: 'site', started: 7, completed: 5 },
      { platform: 'windows-x86_64', version: '1.0.11', channel: 'site', started: 2, completed: 1 },
      { platform: 'linux-x86_64', version: '1.0.11', channel: 'updater', started: 7, completed: 7 },
    ]);
    expect(figures.downloads).toEqual({ started: 9, completed: 6, requests: 12 });
    expect(figures.updates).toEqual({ started: 7, completed: 7 });
    expect(figures.automatedStarted).toBe(50);
    expect(figures.pageViews).toBe(10);
    expect(figures.perDay).toEqual([
      { day: '2024-05-13', started: 5, completed: 4 },
      { day: '2024-05-12', started: 4, completed: 2 },
    ]);
  });
});
