// The PDF stage's arithmetic: page descriptions, fractions, selections,
// new annotations and the list edits. Positions are page fractions, 0 … 1 from
// the top left; values made here are rounded to 4 decimals.
import type { AnnotationKind, PageBlock, PageMeta, PaperReview, Rect, UserAnnotation } from './paper-types';

export const SHEET_WIDTH = 670;
export const MIN_SCALE = 0.75;
export const MAX_SCALE = 2.4;
export const INK_WIDTH = 5.5;
export const MARK_TEXT_MAX = 220;
export const ZOOM_TEXT_MAX = 800;

export const round4 = (n: number) => Math.round(n * 10_000) / 10_000;
export const clamp01 = (n: number) => Math.min(1, Math.max(0, n));
export const clampScale = (n: number) => Math.round(Math.min(MAX_SCALE, Math.max(MIN_SCALE, n)) * 100) / 100;

export interface PageDescription {
  page: number;
  width: number;
  height: number;
  blocks: PageBlock[];
}

export function pageCountOf(paper: PaperReview): number {
  const count =
    typeof paper.page_count === 'number' && paper.page_count > 0 ? paper.page_count : (paper.pages_meta?.length ?? 0);
  return Math.max(1, Math.floor(count));
}

/** The entry naming the page, else the one at its position, else a letter page without blocks. */
export function pageDescription(paper: PaperReview, page: number): PageDescription {
  const metas: PageMeta[] = Array.isArray(paper.pages_meta) ? paper.pages_meta : [];
  const meta =
    metas[page - 1]?.page === page ? metas[page - 1] : (metas.find((m) => m?.page === page) ?? metas[page - 1]);
  if (!meta) return { page, width: 612, height: 792, blocks: [] };
  return {
    page,
    width: typeof meta.width === 'number' && meta.width > 0 ? meta.width : 612,
    height: typeof meta.height === 'number' && meta.height > 0 ? meta.height : 792,
    blocks: Array.isArray(meta.blocks) ? meta.blocks : [],
  };
}

/** The ink surface's height for a surface 1000 wide. */
export const inkExtent = (d: { width: number; height: number }) =>
  Math.round((1000 * Math.max(100, d.height || 792)) / Math.max(100, d.width || 612));

export function rectOr(value: unknown, fallback: Rect): Rect {
  return Array.isArray(value) &&
    value.length >= 4 &&
    value.slice(0, 4).every((n) => typeof n === 'number' && Number.isFinite(n))
    ? [value[0], value[1], value[2], value[3]]
    : fallback;
}

export const normalise = (a: [number, number], b: [number, number]): Rect => [
  round4(Math.min(a[0], b[0])),
  round4(Math.min(a[1], b[1])),
  round4(Math.max(a[0], b[0])),
  round4(Math.max(a[1], b[1])),
];

/** A box narrower than 0.025 and lower than 0.015 is a slip, not a selection. */
export const isSelection = (r: Rect) => !(r[2] - r[0] < 0.025 && r[3] - r[1] < 0.015);

const overlaps = (a: Rect, b: Rect) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];

export function selectionText(box: Rect, page: PageDescription): string {
  const text = page.blocks
    .filter((block) => typeof block.text === 'string' && overlaps(box, rectOr(block.bbox, [0, 0, 0, 0])))
    .map((block) => block.text)
    .join(' ')
    .trim();
  return text || `Região selecionada na página ${page.page}`;
}

export const cutText = (text: string, max: number) => text.slice(0, max);

export function newAnnotationId(now: number, random: () => number = Math.random): string {
  let tail = '';
  for (let i = 0; i < 5; i++) tail += Math.floor(random() * 36).toString(36);
  return `usr-${now}-${tail}`;
}

export interface AnnotationStamp {
  page: number;
  color: string;
  now: Date;
  random?: () => number;
}

export function makeAnnotation(
  kind: AnnotationKind,
  fields: { rect: Rect; text?: string; points?: number[][] },
  stamp: AnnotationStamp,
): UserAnnotation {
  return {
    id: newAnnotationId(stamp.now.getTime(), stamp.random),
    page: stamp.page,
    color: stamp.color,
    created_at: stamp.now.toISOString(),
    kind,
    rect: fields.rect.map(round4),
    ...(fields.text !== undefined ? { text: fields.text } : {}),
    ...(fields.points ? { points: fields.points } : {}),
  };
}

/** An ink stroke's points to 4 decimals (pressure to 3) and their bounds; null for a tap. */
export function inkFields(points: [number, number, number][]): { rect: Rect; points: number[][] } | null {
  if (points.length < 2) return null;
  const rounded = points.map(([x, y, p]) => [round4(x), round4(y), Math.round(p * 1000) / 1000]);
  const xs = rounded.map((p) => p[0] ?? 0);
  const ys = rounded.map((p) => p[1] ?? 0);
  return { rect: [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)], points: rounded };
}

export const annotationPage = (a: UserAnnotation) => (typeof a.page === 'number' ? a.page : 1);

/** The user's annotations of the paper as the stage holds them (unknown shapes dropped). */
export function annotationsOf(paper: PaperReview): UserAnnotation[] {
  const list = Array.isArray(paper.user_annotations) ? paper.user_annotations : [];
  return list.filter(
    (a): a is UserAnnotation =>
      typeof a === 'object' &&
      a !== null &&
      typeof (a as UserAnnotation).id === 'string' &&
      ['highlight', 'underline', 'note', 'ink'].includes((a as UserAnnotation).kind),
  );
}

/** Removes the last annotation made, whatever its page. */
export const undoLast = (list: UserAnnotation[]) => list.slice(0, -1);
export const clearPage = (list: UserAnnotation[], page: number) => list.filter((a) => annotationPage(a) !== page);

/** A note's anchor around the pressed point. */
export const noteAnchor = (x: number, y: number): Rect =>
  [clamp01(x - 0.02), clamp01(y - 0.015), clamp01(x + 0.28), clamp01(y + 0.05)].map(round4) as Rect;

export const pressureOf = (p: number | undefined) => (p && p > 0 ? Math.min(1, Math.max(0.15, p)) : 0.5);
