// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  appendInkSamples,
  inkPointFromEvent,
  inkStrokeOutline,
  type InkOutline,
  type InkPoint,
  type InkPointerEvent,
  type InkStroke,
} from './handwriting-ink';

const RECT = { left: 100, top: 40 };

function stroke(pontos: InkPoint[], fields: Partial<InkStroke> = {}): InkStroke {
  return { cor: '#e4e7f5', espessura: 4, borracha: false, tipoPonteiro: 'mouse', pontos, caminho: null, ...fields };
}

/** A straight line along y = 50 from x = 0 to x = 200, every 5 units. */
function horizontalLine(pressure = 0.5): InkPoint[] {
  return Array.from({ length: 41 }, (_, i): InkPoint => [i * 5, 50, pressure]);
}

/** The outline's extent across y = 50, taken away from the caps. */
function widthAcross(outline: InkOutline, from = 40, to = 160): number[] {
  return outline.filter(([x]) => x > from && x < to).map(([, y]) => Math.abs(y - 50) * 2);
}

describe('inkPointFromEvent', () => {
  it.each([
    ['pen', 0, 0.25],
    ['pen', Number.NaN, 0.25],
    ['pen', 0.05, 0.1],
    ['pen', 0.6, 0.6],
    ['pen', 1.3, 1],
    ['pen', Number.POSITIVE_INFINITY, 0.25],
    ['mouse', 0, 0.5],
    ['mouse', 0.9, 0.5],
    ['touch', 0.2, 0.5],
  ])('a %s sample with pressure %s draws at %s', (pointerType, pressure, expected) => {
    const point = inkPointFromEvent({ clientX: 130, clientY: 55, pressure, pointerType }, RECT);
    expect(point).toEqual([30, 15, expected]);
  });

  it.each([
    ['no type of its own', undefined, 'pen', 0.25],
    ['an empty type', '', 'pen', 0.25],
    ['its own type over the fallback', 'touch', 'pen', 0.5],
    ['the default fallback', undefined, undefined, 0.5],
  ] as const)('takes %s', (_, pointerType, fallback, expected) => {
    expect(inkPointFromEvent({ clientX: 100, clientY: 40, pressure: 0, pointerType }, RECT, fallback)[2]).toBe(
      expected,
    );
  });
});

describe('appendInkSamples', () => {
  const sample = (clientX: number, clientY: number, pressure = 0.5) => ({ clientX, clientY, pressure });

  it('takes the coalesced samples, in order, with the event pointer type as fallback', () => {
    const ink = stroke([[0, 0, 0.5]], { tipoPonteiro: 'pen' });
    const event: InkPointerEvent = {
      ...sample(130, 70, 0.9),
      pointerType: 'pen',
      getCoalescedEvents: () => [sample(110, 50, 0.3), sample(120, 60, 0.02), sample(130, 70, 0.9)],
    };
    expect(appendInkSamples(ink, event, RECT)).toBe(3);
    expect(ink.pontos).toEqual([
      [0, 0, 0.5],
      [10, 10, 0.3],
      [20, 20, 0.1],
      [30, 30, 0.9],
    ]);
  });

  it.each([
    ['without coalesced samples', undefined],
    ['with an empty coalesced list', () => []],
  ])('takes the event itself %s', (_, getCoalescedEvents) => {
    const ink = stroke([]);
    expect(appendInkSamples(ink, { ...sample(105, 45), pointerType: 'mouse', getCoalescedEvents }, RECT)).toBe(1);
    expect(ink.pontos).toEqual([[5, 5, 0.5]]);
  });

  it('stores repeated samples at the same position once, whatever their pressure', () => {
    const ink = stroke([[5, 5, 0.5]], { tipoPonteiro: 'pen' });
    const event: InkPointerEvent = {
      ...sample(110, 50),
      pointerType: 'pen',
      getCoalescedEvents: () => [sample(105, 45, 0.7), sample(110, 50, 0.4), sample(110, 50, 0.8), sample(105, 45)],
    };
    expect(appendInkSamples(ink, event, RECT)).toBe(2);
    expect(ink.pontos).toEqual([
      [5, 5, 0.5],
      [10, 10, 0.4],
      [5, 5, 0.5],
    ]);
    expect(appendInkSamples(ink, { ...sample(105, 45), pointerType: 'pen' }, RECT)).toBe(0);
  });
});

describe('inkStrokeOutline', () => {
  it('is empty for a stroke without points', () => {
    expect(inkStrokeOutline(stroke([]))).toEqual([]);
  });

  it('turns a tap into a filled dot around the point', () => {
    const dot = inkStrokeOutline(stroke([[10, 10, 0.5]]));
    expect(dot.length).toBeGreaterThan(10);
    const xs = dot.map(([x]) => x);
    const ys = dot.map(([, y]) => y);
    for (const extent of [Math.max(...xs) - Math.min(...xs), Math.max(...ys) - Math.min(...ys)]) {
      expect(extent).toBeGreaterThan(2);
      expect(extent).toBeLessThan(8);
    }
    expect(Math.min(...xs)).toBeLessThan(10);
    expect(Math.max(...xs)).toBeGreaterThan(10);
  });

  it('erases a band three times the width, of constant width', () => {
    const outline = inkStrokeOutline(stroke(horizontalLine(), { borracha: true, espessura: 8 }));
    const ys = outline.map(([, y]) => y);
    expect(Math.max(...ys) - Math.min(...ys)).toBeCloseTo(24, 5);
    for (const width of widthAcross(outline)) expect(width).toBeCloseTo(24, 5);
  });

  it('thins a pen line with its own pressure, and a mouse line with its speed', () => {
    const width = (points: InkPoint[], tipoPonteiro: InkStroke['tipoPonteiro']) =>
      Math.max(...widthAcross(inkStrokeOutline(stroke(points, { tipoPonteiro, espessura: 8 }))));
    // radius = size × (0.5 − 0.55 × (0.5 − pressure))
    expect(width(horizontalLine(1), 'pen')).toBeCloseTo(8 * 2 * 0.775, 1);
    expect(width(horizontalLine(0.1), 'pen')).toBeCloseTo(8 * 2 * 0.28, 1);
    const line = (step: number) => Array.from({ length: 200 / step + 1 }, (_, i): InkPoint => [i * step, 50, 0.5]);
    expect(width(line(1), 'mouse')).toBeGreaterThan(width(line(20), 'mouse') + 3);
  });

  it('follows the line to its last point only once the stroke is finished', () => {
    const points: InkPoint[] = [...horizontalLine(), [200, 120, 0.5]];
    const far = (outline: InkOutline) => Math.max(...outline.map(([, y]) => y));
    expect(far(inkStrokeOutline(stroke(points), true))).toBeGreaterThan(118);
    expect(far(inkStrokeOutline(stroke(points), false))).toBeLessThan(110);
  });
});
