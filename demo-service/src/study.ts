// The study records each account keeps (tracks, their sources, lessons,
// lesson-generation operations and review items) and the rules that move them
// on. Indexing a source and preparing a lesson take time on the service's
// clock: a record carries the moment its work ends, and `settleStudy` applies
// every ending that moment has passed, so the state follows the clock however
// far a test moves it, with no timer running.

import { saoPauloDate } from './sao-paulo-time.ts';
import type { StudyNarration } from './study-narration.ts';

export type TrackStatus = 'ACTIVE' | 'ABANDONED';
export const TRACK_STATUSES: readonly TrackStatus[] = ['ACTIVE', 'ABANDONED'];

export const MIN_LEVEL = 1;
export const MAX_LEVEL = 10;

export const LEVEL_LABELS: Readonly<Record<number, string>> = {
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

export const levelLabel = (level: number): string => LEVEL_LABELS[level] ?? '?';

export interface TrackExtension {
  date: string;
  level_at: number;
  feedback: string;
  instructions: string;
}

export interface StudyTrack {
  id: string;
  title: string;
  topic: string;
  guidance: string;
  level: number;
  questions_per_lesson: number;
  status: TrackStatus;
  lessons_generated: number;
  lessons_answered: number;
  total_questions: number;
  accuracy: number;
  streak_days: number;
  max_level_reached: number;
  extensions: TrackExtension[];
  created_at: string;
}

export type SourceKind = 'upload' | 'url' | 'imported';
export type SourceStatus = 'PROCESSING' | 'READY' | 'ERROR';

export interface SourceError {
  message: string;
  action: string;
}

/** A source as the service keeps it; `sourceView` is what it answers. */
export interface TrackSource {
  id: string;
  track_id: string;
  title: string;
  kind: SourceKind;
  status: SourceStatus;
  /** Pages the indexing finds: page objects of a PDF, 1 for anything else. */
  pages: number;
  /** Bytes of the uploaded file (the file itself is not kept). */
  size: number;
  /** While PROCESSING: when the indexing ends, and how (null: it succeeds). */
  ready_at: string | null;
  failure: SourceError | null;
  error: SourceError | null;
  created_at: string;
}

export interface LessonQuestion {
  prompt: string;
  options: string[];
  answer_index: number;
  explanation: string;
  bloom: string;
  /** The concept the question tests. */
  concept: string;
  disputed: boolean;
}

export interface StudyLesson {
  id: string;
  track_id: string;
  title: string;
  level: number;
  lesson_date: string;
  content_md: string;
  figuras: unknown[];
  questions: LessonQuestion[];
  answered_at: string | null;
  answers: number[] | null;
  score_correct: number | null;
  score_total: number | null;
  outcome: string | null;
  level_after: number | null;
  study_seconds: number | null;
}

export type OperationStatus = 'QUEUED' | 'RUNNING' | 'SUCCEEDED' | 'FAILED';
export type OperationStage = 'PREPARING' | 'GENERATING' | 'VERIFYING' | 'SAVING';

/** A lesson generation as the service keeps it; `operationView` is what it answers. */
export interface StudyOperation {
  operation_id: string;
  kind: 'GENERATE_LESSON';
  track_id: string;
  idempotency_key: string;
  created_at: string;
  /** When the work ends, and how (null: a lesson is written). */
  finishes_at: string;
  failure: { code: string; message: string } | null;
  /** Set once the end was applied. */
  finished: boolean;
  lesson_id: string | null;
}

export interface ReviewItem {
  id: string;
  kind: string;
  track_id: string;
  bloom: string;
  lapses: number;
  payload: Record<string, unknown>;
  /** When the item is next due, as an ISO time. */
  due_at: string;
}

export interface StudyData {
  tracks: StudyTrack[];
  sources: TrackSource[];
  lessons: StudyLesson[];
  operations: StudyOperation[];
  review: ReviewItem[];
  /** Prepared narrations, the newest of a lesson last. */
  narrations: StudyNarration[];
  /** Review points earned per São Paulo day. */
  review_points: Record<string, number>;
}

export const emptyStudy = (): StudyData => ({
  tracks: [],
  sources: [],
  lessons: [],
  operations: [],
  review: [],
  narrations: [],
  review_points: {},
});

/** Review points a day can earn. */
export const REVIEW_POINTS_PER_DAY = 30;

export const trackView = (track: StudyTrack) => ({ ...track, level_label: levelLabel(track.level) });

export function sourceView(source: TrackSource) {
  const meta = source.status === 'READY' ? { indexed_pages: source.pages } : {};
  return {
    id: source.id,
    title: source.title,
    status: source.status,
    kind: source.kind,
    meta,
    error: source.error,
    created_at: source.created_at,
  };
}

/** Pending lessons: generated and not yet answered, never below zero. */
export const pendingCount = (track: StudyTrack) => Math.max(0, track.lessons_generated - track.lessons_answered);

/** The lesson waiting to be answered: the oldest unanswered one of the track. */
export function pendingLesson(study: StudyData, trackId: string): StudyLesson | undefined {
  return study.lessons
    .filter((lesson) => lesson.track_id === trackId && lesson.answered_at === null)
    .sort((a, b) => a.lesson_date.localeCompare(b.lesson_date))[0];
}

/** The track's lessons, newest day first. */
export const lessonsOf = (study: StudyData, trackId: string) =>
  study.lessons
    .filter((lesson) => lesson.track_id === trackId)
    .sort((a, b) => b.lesson_date.localeCompare(a.lesson_date));

// A page object is "/Type /Page" (spaces optional); "/Type /Pages" is the tree
// node above the pages and must not count.
const PAGE_OBJECT = /\/Type\s*\/Page(?![A-Za-z0-9])/g;

export const isPdf = (bytes: Buffer) => bytes.subarray(0, 5).toString('latin1') === '%PDF-';

/** Pages a file would index as: the page objects of a PDF, 1 for text or an image. */
export function countPages(bytes: Buffer): number {
  if (!isPdf(bytes)) return 1;
  return bytes.toString('latin1').match(PAGE_OBJECT)?.length ?? 0;
}

export const EMPTY_FILE: SourceError = {
  message: 'O arquivo está vazio.',
  action: 'Envie o arquivo de novo, com conteúdo.',
};
export const NO_PAGES: SourceError = {
  message: 'O PDF não tem páginas legíveis.',
  action: 'Exporte o PDF de novo e envie outra vez.',
};
export const UNREADABLE: SourceError = {
  message: 'O motor de estudo não conseguiu ler esta fonte.',
  action: 'Confira o arquivo ou o endereço e tente de novo.',
};
export const ENGINE_OFF: SourceError = {
  message: 'O motor de estudo não está configurado neste servidor.',
  action: 'As fontes ficam guardadas, mas não são indexadas.',
};

/**
 * How the indexing of a new source will end: an empty file, a PDF without
 * pages, or a title naming an error ("erro") fail; everything else succeeds.
 */
export function indexingFailure(title: string, bytes: number, pages: number): SourceError | null {
  if (bytes === 0) return EMPTY_FILE;
  if (pages === 0) return NO_PAGES;
  if (title.toLowerCase().includes('erro')) return UNREADABLE;
  return null;
}

/** Indexing starts (again) now and ends `seconds` later with `failure`, or with success. */
export function startIndexing(source: TrackSource, now: Date, seconds: number, failure: SourceError | null): void {
  source.status = 'PROCESSING';
  source.error = null;
  source.failure = failure;
  source.ready_at = new Date(now.getTime() + seconds * 1000).toISOString();
}

/** What the moments passed changed, for the live events. */
export interface Settled {
  sources: TrackSource[];
  operations: StudyOperation[];
}

/**
 * Applies every indexing and generation whose end `now` has passed. With the
 * study engine off, indexing ends in an error.
 */
export function settleStudy(
  study: StudyData,
  now: Date,
  options: { configured: boolean; writeLesson: (track: StudyTrack, now: Date) => StudyLesson },
): Settled {
  const settled: Settled = { sources: [], operations: [] };
  for (const source of study.sources) {
    if (source.status !== 'PROCESSING' || source.ready_at === null || Date.parse(source.ready_at) > now.getTime()) {
      continue;
    }
    const failure = options.configured ? source.failure : ENGINE_OFF;
    source.status = failure ? 'ERROR' : 'READY';
    source.error = failure;
    source.failure = null;
    source.ready_at = null;
    settled.sources.push(source);
  }
  for (const operation of study.operations) {
    if (operation.finished || Date.parse(operation.finishes_at) > now.getTime()) continue;
    operation.finished = true;
    const track = study.tracks.find((held) => held.id === operation.track_id);
    if (!operation.failure && track) {
      const lesson = options.writeLesson(track, now);
      study.lessons.push(lesson);
      track.lessons_generated += 1;
      operation.lesson_id = lesson.id;
    }
    settled.operations.push(operation);
  }
  return settled;
}

// Share of the work each stage ends at; the first tenth the job waits in the queue.
const QUEUE_SHARE = 0.1;
const STAGE_ENDS: Array<[OperationStage, number]> = [
  ['PREPARING', 0.35],
  ['GENERATING', 0.6],
  ['VERIFYING', 0.85],
  ['SAVING', 1],
];

/** Seconds the client is told to wait before polling an active generation again. */
export const POLL_AFTER_SECONDS = 2;

/** The operation as the client reads it, its status and stage read from the clock. */
export function operationView(operation: StudyOperation, now: Date) {
  const start = Date.parse(operation.created_at);
  const span = Math.max(1, Date.parse(operation.finishes_at) - start);
  const share = (now.getTime() - start) / span;
  let status: OperationStatus;
  if (operation.finished) status = operation.failure ? 'FAILED' : 'SUCCEEDED';
  else status = share < QUEUE_SHARE ? 'QUEUED' : 'RUNNING';
  const stage = STAGE_ENDS.find(([, end]) => share < end)?.[0] ?? 'SAVING';
  const active = status === 'QUEUED' || status === 'RUNNING';
  return {
    operation_id: operation.operation_id,
    kind: operation.kind,
    track_id: operation.track_id,
    status,
    progress: { stage: status === 'SUCCEEDED' ? 'SAVING' : stage },
    poll_after_seconds: active ? POLL_AFTER_SECONDS : null,
    error: status === 'FAILED' ? operation.failure : null,
    lesson_id: operation.lesson_id,
    created_at: operation.created_at,
  };
}

export const isActive = (operation: StudyOperation) => !operation.finished;

/** The review statistics: items held, items due by the end of today in São Paulo, points left today. */
export function reviewStats(study: StudyData, now: Date) {
  const today = saoPauloDate(now);
  const due = study.review.filter((item) => saoPauloDate(new Date(item.due_at)) <= today).length;
  const earned = study.review_points[today] ?? 0;
  return {
    total: study.review.length,
    due_today: due,
    exp_remaining: Math.max(0, REVIEW_POINTS_PER_DAY - earned),
  };
}
