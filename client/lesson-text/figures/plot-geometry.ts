// Geometry of a function plot in the 320 × 200 figure box: the frame runs
// from (26, 8) to (310, 174); each curve is sampled at 241 points and cut
// where it is not defined, leaves the range, or jumps across a pole.
import { type Interval, PLOT_FUNCTIONS, type PlotCurve, type PlotName } from './figure-model';

export const PLOT_FRAME = { left: 26, top: 8, right: 310, bottom: 174 } as const;
export const PLOT_SAMPLES = 241;

const WIDTH = PLOT_FRAME.right - PLOT_FRAME.left;
const HEIGHT = PLOT_FRAME.bottom - PLOT_FRAME.top;

export const plotX = (x: number, [x0, x1]: Interval): number => PLOT_FRAME.left + ((x - x0) / (x1 - x0)) * WIDTH;
export const plotY = (y: number, [y0, y1]: Interval): number => PLOT_FRAME.bottom - ((y - y0) / (y1 - y0)) * HEIGHT;

/** Whether the function has a pole strictly between two arguments (where it jumps from one end of the range to the other). */
function poleBetween(name: PlotName, u0: number, u1: number): boolean {
  if (name === 'inversa') return (u0 < 0 && u1 > 0) || (u0 > 0 && u1 < 0);
  if (name === 'tan') return Math.floor(u0 / Math.PI + 0.5) !== Math.floor(u1 / Math.PI + 0.5);
  return false;
}

const round = (value: number) => Math.round(value * 100) / 100;

/** The curve's visible pieces as SVG path data (one "M … L …" run per piece); empty when nothing shows. */
export function curvePath(curve: PlotCurve, domain: Interval, range: Interval): string {
  const f = PLOT_FUNCTIONS[curve.name].f;
  const [x0, x1] = domain;
  const [y0, y1] = range;
  const pieces: string[] = [];
  let piece: string[] = [];
  let previousU = Number.NaN;
  const endPiece = () => {
    if (piece.length >= 2) pieces.push(`M${piece.join('L')}`);
    piece = [];
  };
  for (let i = 0; i < PLOT_SAMPLES; i++) {
    const x = x0 + ((x1 - x0) * i) / (PLOT_SAMPLES - 1);
    const u = curve.b * x;
    const y = curve.a * f(u);
    if (piece.length > 0 && poleBetween(curve.name, previousU, u)) endPiece();
    previousU = u;
    if (!Number.isFinite(y) || y < y0 || y > y1) {
      endPiece();
      continue;
    }
    piece.push(`${round(plotX(x, domain))} ${round(plotY(y, range))}`);
  }
  endPiece();
  return pieces.join('');
}

/** Range labels with one decimal. */
export const rangeLabel = (value: number): string => value.toFixed(1);
