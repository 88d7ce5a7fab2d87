// The study records as the service sends them. Every field is read, never
// trusted: the pure modules treat a missing or odd field as absent.

export interface TrackExtension {
  date?: string | null;
  level_at?: number | null;
  feedback?: string | null;
  instructions?: string | null;
}

export interface StudyTrack {
  id: string | number;
  title?: string | null;
  topic?: string | null;
  level?: number | null;
  status?: string | null;
  lessons_generated?: number | null;
  lessons_answered?: number | null;
  total_questions?: number | null;
  accuracy?: number | null;
  streak_days?: number | null;
  max_level_reached?: number | null;
  extensions?: TrackExtension[] | null;
  level_label?: string | null;
}

export interface TrackSource {
  id: string | number;
  title?: string | null;
  status?: string | null;
  kind?: string | null;
  meta?: { indexed_pages?: number | null } | null;
  error?: { message?: string | null; action?: string | null } | null;
}

export interface TrackSources {
  sources: TrackSource[];
  indexing: number;
  /** False only when the service says it has no study engine. */
  configured: boolean;
  /** The service's message when it could not list the sources. */
  error: string | null;
}

/** The answer to adding a file or a link. */
export interface AddedSource {
  source_id?: string | number | null;
  status?: string | null;
  title?: string | null;
}

/** Level → label; the keys are the levels as the service wrote them. */
export type LevelLabels = Record<string, string>;

export interface ReviewStats {
  due_today?: number | null;
  total?: number | null;
}

export interface LessonQuestion {
  prompt?: string | null;
  options?: unknown;
  bloom?: string | null;
  concept?: string | null;
  disputed?: boolean | null;
}

export interface StudyLesson {
  id: string | number;
  title?: string | null;
  level?: number | null;
  lesson_date?: string | null;
  content_md?: string | null;
  figuras?: unknown;
  questions?: LessonQuestion[] | null;
  answered_at?: string | null;
  score_correct?: number | null;
  score_total?: number | null;
  study_seconds?: number | null;
  outcome?: string | null;
}

/** A lesson-generation operation. */
export interface StudyOperation {
  operation_id?: string | null;
  kind?: string | null;
  track_id?: string | number | null;
  status?: string | null;
  progress?: { stage?: string | null } | null;
  poll_after_seconds?: number | null;
  error?: { code?: string | null; message?: string | null } | null;
}

export interface StudyDoubt {
  id: string | number;
}

export interface NewTrack {
  title: string;
  topic: string;
  guidance: string;
  level: number;
  questions_per_lesson: number;
}

/** A source chosen in the create form, before its track exists. */
export type PendingSource = { kind: 'file'; file: File } | { kind: 'url'; url: string };

/** How well the user knows one concept of a track (probabilities 0..1). */
export interface KnowledgeConcept {
  name?: string;
  parents?: string[];
  p_know?: number;
  opportunities?: number;
  correct?: number;
  track_id?: string | number;
}
