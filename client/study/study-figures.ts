// What the study page shows of its records, as pure functions: pending
// lessons, levels and their labels, the track line, the lesson number and the
// sources' icons and status texts.
import type { LevelLabels, StudyLesson, StudyTrack, TrackSource } from './study-types';

/** Until the service answers, and when its answer has no labels. */
export const DEFAULT_LEVEL_LABELS: LevelLabels = {
  1: 'Rank E',
  2: 'Rank E+',
  3: 'Rank D',
  4: 'Rank D+',
  5: 'Rank C',
  6: 'Rank C+',
  7: 'Rank B',
  8: 'Rank B+',
  9: 'Rank A',
  10: 'Rank S',
};

const count = (value: unknown): number => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

export const isActive = (track: StudyTrack): boolean => track.status === 'ACTIVE';

/** Lessons generated and not answered; never below 0. */
export function pendingCount(track: StudyTrack): number {
  return Math.max(0, count(track.lessons_generated) - count(track.lessons_answered));
}

/** Pending lessons over every active track. */
export function totalPending(tracks: readonly StudyTrack[]): number {
  return tracks.filter(isActive).reduce((sum, track) => sum + pendingCount(track), 0);
}

/** The first active track with a lesson waiting, in the service's order. */
export function firstWaitingTrack(tracks: readonly StudyTrack[]): StudyTrack | null {
  return tracks.find((track) => isActive(track) && pendingCount(track) > 0) ?? null;
}

/** A level's label: looked up as the number, then as its text; "?" when absent. */
export function levelLabel(labels: LevelLabels | Record<number, string>, level: unknown): string {
  const table = labels as Record<string | number, string | undefined>;
  const byNumber = typeof level === 'number' ? table[level] : undefined;
  if (typeof byNumber === 'string') return byNumber;
  const byText = level === null || level === undefined ? undefined : table[String(level)];
  return typeof byText === 'string' ? byText : '?';
}

/** The levels of a label map, in order, for the level select. */
export function labelLevels(labels: LevelLabels): number[] {
  return Object.keys(labels)
    .map(Number)
    .filter((level) => Number.isFinite(level))
    .sort((a, b) => a - b);
}

export const sameId = (a: string | number | null | undefined, b: string | number | null | undefined): boolean =>
  a !== null && a !== undefined && b !== null && b !== undefined && String(a) === String(b);

export const percent = (ratio: unknown): number => Math.round(count(ratio) * 100);

/** The badge of a track row, none when nothing waits. */
export function pendingBadge(track: StudyTrack): string | null {
  const n = pendingCount(track);
  if (n === 0) return null;
  return n === 1 ? 'lição esperando' : `${n} lições esperando`;
}

/** "nv 4/10 · Rank D+ · 12 lições · 75% de acerto · 3d seguidos". */
export function trackLine(track: StudyTrack, labels: LevelLabels): string {
  let line = `nv ${count(track.level)}/10 · ${levelLabel(labels, track.level)} · ${count(track.lessons_answered)} lições`;
  line += count(track.total_questions) > 0 ? ` · ${percent(track.accuracy)}% de acerto` : ' · sem histórico';
  if (count(track.streak_days) > 1) line += ` · ${count(track.streak_days)}d seguidos`;
  return line;
}

/** The form's number fields: the typed value, or the default when it is not a number or 0. */
export function formNumber(value: unknown, fallback: number): number {
  const number = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(number) && number !== 0 ? number : fallback;
}

/**
 * A lesson's number in its track: the lessons generated minus those of the
 * history dated later (year-month-day text), at least 1; none while the track
 * has generated no lesson.
 */
export function lessonNumber(
  track: Pick<StudyTrack, 'lessons_generated'>,
  lesson: Pick<StudyLesson, 'lesson_date'>,
  history: readonly Pick<StudyLesson, 'lesson_date'>[],
): number | null {
  const generated = count(track.lessons_generated);
  if (!generated) return null;
  const day = (entry: Pick<StudyLesson, 'lesson_date'>) => (entry.lesson_date ?? '').slice(0, 10);
  const later = history.filter((entry) => day(entry) > day(lesson)).length;
  return Math.max(1, generated - later);
}

export type SourceIcon = 'document' | 'video' | 'pen' | 'file';

/** The icon of a source row, from its lower-cased title. */
export function sourceIcon(title: string | null | undefined): SourceIcon {
  const text = (title ?? '').toLowerCase();
  if (text.endsWith('.pdf')) return 'document';
  if (text.includes('youtu')) return 'video';
  if (text.endsWith('.png') || text.includes('anotação') || text.includes('anotacao')) return 'pen';
  return 'file';
}

export type SourceState = 'processing' | 'ready' | 'error' | 'other';

export function sourceState(status: string | null | undefined): SourceState {
  const text = (status ?? '').toUpperCase();
  if (text === 'PROCESSING') return 'processing';
  if (text === 'READY') return 'ready';
  if (text === 'ERROR') return 'error';
  return 'other';
}

/** While a new track waits: a status that names a failure. */
export function isFailedStatus(status: string | null | undefined): boolean {
  const text = (status ?? '').toLowerCase();
  return text.includes('failed') || text.includes('error');
}

export const isReadyStatus = (status: string | null | undefined): boolean => (status ?? '').toLowerCase() === 'ready';

/** The status text of a source row: "⏳ indexando", "✗ erro", "✓ 12 pág.". */
export function sourceStatusText(source: TrackSource): string {
  switch (sourceState(source.status)) {
    case 'processing':
      return '⏳ indexando';
    case 'error':
      return '✗ erro';
    case 'ready': {
      const pages = source.meta?.indexed_pages;
      return typeof pages === 'number' && Number.isFinite(pages) ? `✓ ${pages} pág.` : '✓';
    }
    default:
      return source.status ?? '';
  }
}

/** "{message} {action}" under an ERROR row, none when the source says neither. */
export function sourceErrorLine(source: TrackSource): string | null {
  if (sourceState(source.status) !== 'error') return null;
  const parts = [source.error?.message, source.error?.action].filter(
    (part): part is string => typeof part === 'string' && part.trim() !== '',
  );
  return parts.length > 0 ? parts.join(' ') : null;
}

export const canRetry = (source: TrackSource): boolean =>
  sourceState(source.status) === 'error' && source.kind !== 'imported';

export const sourcesCountText = (sources: number, indexing: number): string =>
  `${sources} fonte(s)` + (indexing > 0 ? ` · ${indexing} indexando` : '');

/** The name a pending source is listed by, and named by in a failure line. */
export const pendingSourceName = (pending: { kind: 'file'; file: File } | { kind: 'url'; url: string }): string =>
  pending.kind === 'file' ? pending.file.name : pending.url;
