// What the paper pages read of the service's PaperReview records. Every field
// is optional: answers are read, never trusted.
export type Rect = [number, number, number, number];

export interface PageBlock {
  id?: string;
  bbox?: number[];
  text?: string;
}

export interface PageMeta {
  page?: number;
  width?: number;
  height?: number;
  blocks?: PageBlock[];
}

export interface ProfessorMark {
  id?: string;
  page?: number;
  kind?: string;
  rect?: number[];
  color?: string;
  label?: string;
  text?: string;
}

export interface Camera {
  x?: number;
  y?: number;
  w?: number;
  h?: number;
}

export interface PresentationStep {
  id?: string;
  title?: string;
  page?: number;
  speech_md?: string;
  camera?: Camera;
  agent_annotations?: ProfessorMark[];
  screen_note?: string;
}

export interface PaperSection {
  id?: string;
  title?: string;
  start_page?: number;
  pages?: unknown[];
  key_takeaway?: string;
  professor_md?: string;
  presentation_steps?: PresentationStep[];
}

export interface PaperPrerequisite {
  id?: string;
  name?: string;
  domain?: string;
  page?: number;
  importance?: string;
  why_needed?: string;
}

export type AnnotationKind = 'highlight' | 'underline' | 'note' | 'ink';

export interface UserAnnotation {
  id: string;
  page?: number;
  color?: string;
  created_at?: string;
  kind: AnnotationKind;
  rect?: number[];
  text?: string;
  points?: number[][];
}

export interface PaperReview {
  id: string | number;
  title?: string;
  authors?: unknown;
  source_kind?: string;
  arxiv_id?: string | null;
  level?: number;
  level_label?: string | null;
  status?: string;
  grounding?: { generation?: { error?: string | null; sections_failed?: unknown } };
  has_pdf?: boolean;
  pdf_filename?: string | null;
  page_count?: number;
  pages_meta?: PageMeta[];
  summary_5c?: {
    problem_solved?: string;
    tldr?: string;
    context?: string;
    correctness?: string;
    category?: string;
    contributions?: unknown;
  };
  /** The full record's sections; the list may send fewer members, or a count. */
  sections?: PaperSection[] | number;
  prerequisites_dag?: PaperPrerequisite[];
  questions?: unknown[];
  answers?: unknown;
  answered_at?: string | null;
  score_correct?: number | null;
  score_total?: number | null;
  exp_awarded?: number | null;
  zoom_count?: number | null;
  user_annotations?: unknown;
  linked_track_id?: string | null;
}

export const LESSON_FAILED = 'LESSON_FAILED';
