// Geometry of the right triangle, the trigonometric circle and the bar chart
// in the 320 × 200 figure box.
import type { BarItem } from './figure-model';

export interface Point {
  x: number;
  y: number;
}

export interface TriangleGeometry {
  /** The angle's vertex, the right angle and the top: (46, 166), (46 + b·k, 166), (46 + b·k, 166 − a·k). */
  corners: readonly [Point, Point, Point];
  hypotenuse: number;
  degrees: number;
}

export function triangleGeometry(opposite: number, adjacent: number): TriangleGeometry {
  const k = Math.min(230 / adjacent, 140 / opposite);
  const right = { x: 46 + adjacent * k, y: 166 };
  return {
    corners: [{ x: 46, y: 166 }, right, { x: right.x, y: 166 - opposite * k }],
    hypotenuse: Math.hypot(opposite, adjacent),
    degrees: (Math.atan2(opposite, adjacent) * 180) / Math.PI,
  };
}

export const CIRCLE = { cx: 160, cy: 100, r: 66 } as const;

/** The point on the circle at an angle in degrees (counter-clockwise from the positive x axis). */
export function circlePoint(degrees: number, radius: number = CIRCLE.r): Point {
  const radians = (degrees * Math.PI) / 180;
  return { x: CIRCLE.cx + radius * Math.cos(radians), y: CIRCLE.cy - radius * Math.sin(radians) };
}

/** The arc from 0 to the angle around the centre, as SVG path data. */
export function angleArc(degrees: number, radius: number): string {
  const turn = ((degrees % 360) + 360) % 360;
  const start = circlePoint(0, radius);
  const end = circlePoint(turn, radius);
  if (turn === 0) return '';
  const large = turn > 180 ? 1 : 0;
  return `M${start.x} ${start.y}A${radius} ${radius} 0 ${large} 0 ${end.x.toFixed(2)} ${end.y.toFixed(2)}`;
}

/** The angle of a point of the figure box seen from the centre, in [0, 360) and rounded to 0.1. */
export function angleAt(point: Point): number {
  const degrees = (Math.atan2(CIRCLE.cy - point.y, point.x - CIRCLE.cx) * 180) / Math.PI;
  const turned = Math.round((((degrees % 360) + 360) % 360) * 10) / 10;
  return turned >= 360 ? 0 : turned;
}

export interface BarGeometry {
  x: number;
  y: number;
  width: number;
  height: number;
  centre: number;
}

const BARS_LEFT = 21;
const BARS_WIDTH = 278;
const BARS_BASE = 170;
const BARS_TALLEST = 148;

/** Bars rising from y 170, the tallest being the largest absolute value (1 when all are zero). */
export function barGeometry(items: readonly BarItem[]): BarGeometry[] {
  const largest = items.reduce((most, item) => Math.max(most, Math.abs(item.value)), 0) || 1;
  const slot = BARS_WIDTH / items.length;
  return items.map((item, index) => {
    const height = (Math.abs(item.value) / largest) * BARS_TALLEST;
    const x = BARS_LEFT + index * slot + 4;
    return { x, y: BARS_BASE - height, width: slot - 8, height, centre: x + (slot - 8) / 2 };
  });
}
