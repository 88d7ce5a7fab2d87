// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  DEFAULT_LEVEL_LABELS,
  firstWaitingTrack,
  formNumber,
  lessonNumber,
  levelLabel,
  pendingBadge,
  pendingCount,
  sourceErrorLine,
  sourceIcon,
  sourceStatusText,
  totalPending,
  trackLine,
} from './study-figures';
import type { StudyTrack, TrackSource } from './study-types';

const track = (fields: Partial<StudyTrack>): StudyTrack => ({ id: 1, status: 'ACTIVE', ...fields });

describe('pending lessons', () => {
  it.each<[number | null | undefined, number | null | undefined, number, string | null]>([
    [3, 1, 2, '2 lições esperando'],
    [2, 1, 1, 'lição esperando'],
    [2, 2, 0, null],
    [1, 4, 0, null],
    [undefined, 2, 0, null],
    [null, null, 0, null],
  ])('generated %s, answered %s → %s pending', (generated, answered, count, badge) => {
    const row = track({ lessons_generated: generated, lessons_answered: answered });
    expect(pendingCount(row)).toBe(count);
    expect(pendingBadge(row)).toBe(badge);
  });

  it('counts and picks only active tracks', () => {
    const tracks = [
      track({ id: 1, status: 'ABANDONED', lessons_generated: 5 }),
      track({ id: 2, lessons_generated: 1, lessons_answered: 3 }),
      track({ id: 3, lessons_generated: 2, lessons_answered: 1 }),
      track({ id: 4, lessons_generated: 2 }),
    ];
    expect(totalPending(tracks)).toBe(3);
    expect(firstWaitingTrack(tracks)?.id).toBe(3);
    expect(firstWaitingTrack([tracks[0] as StudyTrack])).toBeNull();
  });
});

describe('level labels', () => {
  it.each<[Record<string, string>, unknown, string]>([
    [DEFAULT_LEVEL_LABELS, 4, 'Rank D+'],
    [DEFAULT_LEVEL_LABELS, 10, 'Rank S'],
    [{ '3': 'Três' }, 3, 'Três'],
    [{ 3: 'Três' }, '3', 'Três'],
    [{ 3: 'Três' }, 11, '?'],
    [{}, 1, '?'],
    [DEFAULT_LEVEL_LABELS, null, '?'],
  ])('%j at level %j reads %s', (labels, level, label) => {
    expect(levelLabel(labels, level)).toBe(label);
  });

  it('writes the track line with accuracy, history and streak', () => {
    expect(
      trackLine(
        track({ level: 4, lessons_answered: 12, total_questions: 40, accuracy: 0.755, streak_days: 3 }),
        DEFAULT_LEVEL_LABELS,
      ),
    ).toBe('nv 4/10 · Rank D+ · 12 lições · 76% de acerto · 3d seguidos');
    expect(trackLine(track({ level: 1, streak_days: 1 }), DEFAULT_LEVEL_LABELS)).toBe(
      'nv 1/10 · Rank E · 0 lições · sem histórico',
    );
  });

  it.each<[unknown, number, number]>([
    ['3', 1, 3],
    ['', 1, 1],
    ['0', 4, 4],
    ['abc', 4, 4],
    [7, 4, 7],
  ])('reads the form number %j (default %i) as %i', (value, fallback, expected) => {
    expect(formNumber(value, fallback)).toBe(expected);
  });
});

describe('lesson number', () => {
  const history = [
    { lesson_date: '2026-03-12T10:00:00Z' },
    { lesson_date: '2026-03-11' },
    { lesson_date: '2026-03-10' },
    { lesson_date: null },
  ];
  it.each<[number | null | undefined, string | null, number | null]>([
    [5, '2026-03-12', 5],
    [5, '2026-03-11', 4],
    [5, '2026-03-10', 3],
    // A lesson with no date counts every dated one as later.
    [5, null, 2],
    // Never below 1.
    [2, null, 1],
    [0, '2026-03-12', null],
    [undefined, '2026-03-12', null],
  ])('generated %s, lesson of %s → %s', (generated, date, number) => {
    expect(lessonNumber({ lessons_generated: generated }, { lesson_date: date }, history)).toBe(number);
  });
});

describe('sources', () => {
  it.each<[string | null, string]>([
    ['Capítulo 3.PDF', 'document'],
    ['https://www.youtube.com/watch?v=1', 'video'],
    ['youtu.be/abc', 'video'],
    ['Anotação Logaritmos 2026-03-12.png', 'pen'],
    ['anotacao da aula', 'pen'],
    ['lista.txt', 'file'],
    ['pdf-notes.docx', 'file'],
    [null, 'file'],
  ])('%s has the %s icon', (title, icon) => {
    expect(sourceIcon(title)).toBe(icon);
  });

  it.each<[Partial<TrackSource>, string, string | null]>([
    [{ status: 'PROCESSING' }, '⏳ indexando', null],
    [{ status: 'ready', meta: { indexed_pages: 12 } }, '✓ 12 pág.', null],
    [{ status: 'READY', meta: {} }, '✓', null],
    [
      { status: 'ERROR', error: { message: 'PDF protegido.', action: 'Envie sem senha.' } },
      '✗ erro',
      'PDF protegido. Envie sem senha.',
    ],
    [{ status: 'ERROR', error: { message: '', action: null } }, '✗ erro', null],
  ])('%j shows %s', (fields, status, errorLine) => {
    const source = { id: 1, title: 'a.pdf', ...fields };
    expect(sourceStatusText(source)).toBe(status);
    expect(sourceErrorLine(source)).toBe(errorLine);
  });
});
