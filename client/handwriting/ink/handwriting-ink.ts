// The ink record shared by the handwriting overlay and the paper reader's pen layer:
// strokes, the conversion of pointer samples into ink points, and the stroke outline.
import { getStroke, type StrokeOptions } from 'perfect-freehand';

/** [x, y, pressure]: x and y in the caller's coordinate space, pressure in 0..1. */
export type InkPoint = [x: number, y: number, pressure: number];

export type InkPointerType = 'pen' | 'touch' | 'mouse';

/** A closed polygon, as [x, y] vertices in the stroke's coordinate space. */
export type InkOutline = readonly (readonly [number, number])[];

/** One stroke, kept in memory only. Field names are shared with the paper reader. */
export interface InkStroke {
  /** Fill colour. */
  cor: string;
  /** Nominal width, in the units of the points. */
  espessura: number;
  /** An eraser stroke clears what lies under it. */
  borracha: boolean;
  tipoPonteiro: InkPointerType;
  pontos: InkPoint[];
  /** The finished outline, cached when the stroke ends; null while drawing. */
  caminho: InkOutline | null;
}

/** The part of a pointer event (or of one of its coalesced samples) that ink reads. */
export interface InkSample {
  readonly clientX: number;
  readonly clientY: number;
  readonly pressure: number;
  readonly pointerType?: string;
}

export interface InkPointerEvent extends InkSample {
  getCoalescedEvents?: () => readonly InkSample[];
}

/** The drawing surface's top-left corner in client coordinates. */
export interface InkRect {
  readonly left: number;
  readonly top: number;
}

const PEN_PRESSURE_MIN = 0.1;
const PEN_PRESSURE_MISSING = 0.25;
const PRESSURE_WITHOUT_PEN = 0.5;

/** The platform's pointer type as one of ours; anything unknown draws like a mouse. */
export function inkPointerType(type: string | undefined, fallback: InkPointerType = 'mouse'): InkPointerType {
  return type === 'pen' || type === 'touch' || type === 'mouse' ? type : fallback;
}

/** Pens report pressure, often 0 or nothing at the first contact; other pointers draw at a fixed 0.5. */
export function inkPointFromEvent(sample: InkSample, rect: InkRect, fallback: InkPointerType = 'mouse'): InkPoint {
  const type = inkPointerType(sample.pointerType, fallback);
  let pressure = PRESSURE_WITHOUT_PEN;
  if (type === 'pen') {
    const reported = sample.pressure;
    pressure =
      Number.isFinite(reported) && reported > 0
        ? Math.min(1, Math.max(PEN_PRESSURE_MIN, reported))
        : PEN_PRESSURE_MISSING;
  }
  return [sample.clientX - rect.left, sample.clientY - rect.top, pressure];
}

/**
 * Appends the event's samples (its coalesced ones when the platform gives any, so fast
 * movement keeps its detail), skipping one at the same place as the stroke's last point.
 * Returns how many were appended.
 */
export function appendInkSamples(stroke: InkStroke, event: InkPointerEvent, rect: InkRect): number {
  const coalesced = event.getCoalescedEvents?.();
  const samples = coalesced && coalesced.length > 0 ? coalesced : [event];
  const fallback = inkPointerType(event.pointerType);
  let added = 0;
  for (const sample of samples) {
    const point = inkPointFromEvent(sample, rect, fallback);
    const last = stroke.pontos[stroke.pontos.length - 1];
    if (last && last[0] === point[0] && last[1] === point[1]) continue;
    stroke.pontos.push(point);
    added += 1;
  }
  return added;
}

/** Outline settings: the pen's own pressure thins the line; other pointers thin it with speed. */
const OUTLINE = {
  thinning: 0.55,
  smoothing: 0.65,
  streamline: 0.4,
  eraserWidthFactor: 3,
} as const;

/**
 * The stroke as one closed polygon of varying width (empty without points). An eraser is
 * three times as wide and of constant width. `last` tells whether the stroke is finished.
 */
export function inkStrokeOutline(stroke: InkStroke, last = true): InkOutline {
  if (stroke.pontos.length === 0) return [];
  const options: StrokeOptions = {
    size: stroke.borracha ? stroke.espessura * OUTLINE.eraserWidthFactor : stroke.espessura,
    thinning: stroke.borracha ? 0 : OUTLINE.thinning,
    smoothing: OUTLINE.smoothing,
    streamline: OUTLINE.streamline,
    simulatePressure: stroke.tipoPonteiro !== 'pen',
    start: { cap: true, taper: 0 },
    end: { cap: true, taper: 0 },
    last,
  };
  return getStroke(stroke.pontos, options);
}
