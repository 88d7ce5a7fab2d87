// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { InkStroke } from './handwriting-ink';
import type { InkPainter } from './ink-render';
import { createInkSurface, type InkTools, type PointerPhase } from './ink-surface';
import { fakeFrames, pointerEvent, type FakePointer } from './testing';

const FINGER: FakePointer = { pointerId: 1, pointerType: 'touch', size: 10 };
const PEN: FakePointer = { pointerId: 2, pointerType: 'pen' };
const PALM: FakePointer = { pointerId: 3, pointerType: 'touch', size: 40 };
const MOUSE: FakePointer = { pointerId: 4, pointerType: 'mouse' };

const TOOLS: InkTools = { cor: '#e4e7f5', espessura: 4, borracha: false, mode: 'auto' };

/** A surface over a painter and a pointer capture that record what they are asked to do. */
function setup(tools: InkTools = TOOLS) {
  const frames = fakeFrames();
  const calls: string[] = [];
  const repaints: (InkStroke | null)[] = [];
  const committed: InkStroke[] = [];
  const captured = new Set<number>();
  const painter: InkPainter = {
    resize: (size, strokes) => calls.push(`resize ${size.width}×${size.height}@${size.ratio} with ${strokes.length}`),
    rebuild: (strokes) => calls.push(`rebuild ${strokes.length}`),
    commit: (stroke) => committed.push(stroke),
    repaint: (active) => repaints.push(active),
    exportImage: () => {
      calls.push('export');
      return Promise.resolve(new Blob(['png']));
    },
  };
  const empties: boolean[] = [];
  const surface = createInkSurface({
    painter,
    tools,
    frames: frames.clock,
    bounds: () => ({ left: 100, top: 50 }),
    capture: {
      capture: (id) => captured.add(id),
      release: (id) => captured.delete(id),
      holds: (id) => captured.has(id),
    },
    onEmptyChange: (empty) => empties.push(empty),
  });
  const send = (phase: PointerPhase, pointer: FakePointer, x: number, y: number, extra = {}) =>
    surface.pointer(phase, pointerEvent(pointer, x, y, extra));
  /** A whole stroke along the given client points. */
  const draw = (pointer: FakePointer, points: [number, number][]) => {
    points.forEach(([x, y], index) => send(index === 0 ? 'down' : 'move', pointer, x, y));
    const [x, y] = points[points.length - 1] ?? [0, 0];
    send('up', pointer, x, y);
  };
  return { surface, frames, calls, repaints, committed, captured, empties, send, draw };
}

describe('ink surface', () => {
  it('draws a stroke in surface coordinates with the tools of its start, and caches its outline at the end', () => {
    const { surface, send, committed, captured } = setup({ ...TOOLS, cor: '#56d9a4', espessura: 8 });
    send('down', PEN, 110, 60, { pressure: 0.05 });
    expect(captured.has(PEN.pointerId)).toBe(true);
    surface.setTools({ ...TOOLS, cor: '#f06a6a' });
    send('move', PEN, 120, 70, {
      pressure: 0.7,
      coalesced: [
        { clientX: 115, clientY: 65, pressure: 0.4 },
        { clientX: 120, clientY: 70, pressure: 0.7 },
      ],
    });
    send('up', PEN, 125, 70, { pressure: 0 });
    const [stroke] = surface.page().strokes;
    expect(stroke).toMatchObject({ cor: '#56d9a4', espessura: 8, borracha: false, tipoPonteiro: 'pen' });
    expect(stroke?.pontos).toEqual([
      [10, 10, 0.1],
      [15, 15, 0.4],
      [20, 20, 0.7],
      [25, 20, 0.25],
    ]);
    expect(stroke?.caminho?.length).toBeGreaterThan(10);
    expect(committed).toEqual([stroke]);
    expect(surface.page().active).toBeNull();
  });

  it('leaves a filled dot for a tap', () => {
    const { surface, draw, committed } = setup();
    draw(MOUSE, [[150, 90]]);
    expect(surface.page().strokes).toHaveLength(1);
    expect(committed[0]?.pontos).toEqual([[50, 40, 0.5]]);
    expect(committed[0]?.caminho?.length).toBeGreaterThan(10);
  });

  it('in auto mode, lets a pen take over from a finger, then ignores palms but not small fingers', () => {
    const { surface, send, draw, committed, captured } = setup();
    send('down', FINGER, 200, 200);
    send('move', FINGER, 220, 210);
    send('down', PEN, 300, 300);
    expect(captured.has(FINGER.pointerId)).toBe(false);
    expect(surface.page().active?.tipoPonteiro).toBe('pen');
    send('lost', FINGER, 220, 210);
    send('move', FINGER, 240, 220);
    send('move', PEN, 320, 310);
    send('up', PEN, 320, 310);
    // The displaced finger, still down, draws nothing until it lifts.
    send('move', FINGER, 260, 230);
    send('up', FINGER, 260, 230);
    draw(PALM, [
      [400, 400],
      [450, 420],
    ]);
    draw(FINGER, [
      [500, 100],
      [520, 120],
    ]);
    expect(surface.page().strokes.map((stroke) => [stroke.tipoPonteiro, stroke.pontos.length])).toEqual([
      ['pen', 2],
      ['touch', 2],
    ]);
    expect(committed).toHaveLength(2);
  });

  it('in pen mode never draws with a finger', () => {
    const { surface, draw } = setup({ ...TOOLS, mode: 'pen' });
    draw(FINGER, [
      [10, 10],
      [40, 40],
    ]);
    draw(MOUSE, [
      [10, 10],
      [40, 40],
    ]);
    expect(surface.page().strokes).toEqual([]);
  });

  it('repaints at most once per frame, and only when samples were added', () => {
    const { send, frames, repaints } = setup();
    send('down', MOUSE, 110, 60);
    for (let x = 111; x < 140; x += 1) send('move', MOUSE, x, 60);
    expect(frames.pending()).toBe(1);
    frames.frame();
    expect(repaints).toHaveLength(1);
    expect(repaints[0]?.pontos).toHaveLength(30);
    send('move', MOUSE, 139, 60);
    expect(frames.pending()).toBe(0);
  });

  it('reports when the page empties and fills, and rebuilds the layer after undo and clear', () => {
    const { surface, draw, calls, empties } = setup();
    for (const y of [10, 20, 30]) {
      draw(MOUSE, [
        [110, 50 + y],
        [160, 50 + y],
      ]);
    }
    surface.undo();
    expect(calls).toEqual(['rebuild 2']);
    expect(surface.page().strokes.map((stroke) => stroke.pontos[0]?.[1])).toEqual([10, 20]);
    surface.clear();
    expect(empties).toEqual([false, true]);
    surface.undo();
    expect(empties).toEqual([false, true]);
  });

  it('keeps the stroke being drawn through undo and clear', () => {
    const { surface, send, draw, calls, empties } = setup();
    draw(MOUSE, [
      [110, 60],
      [150, 60],
    ]);
    send('down', PEN, 200, 200);
    surface.undo();
    surface.clear();
    send('move', PEN, 230, 210);
    send('up', PEN, 240, 220);
    expect(calls).toEqual(['rebuild 0', 'rebuild 0']);
    expect(surface.page().strokes.map((stroke) => stroke.tipoPonteiro)).toEqual(['pen']);
    expect(empties).toEqual([false]);
  });

  it('redraws everything at a new size at once, and repaints before exporting', async () => {
    const { surface, draw, calls, repaints, frames } = setup();
    draw(MOUSE, [
      [110, 60],
      [150, 60],
    ]);
    surface.resize({ width: 800, height: 600, ratio: 1.5 });
    expect(calls).toEqual(['resize 800×600@1.5 with 1']);
    expect(repaints).toEqual([null]);
    draw(MOUSE, [[120, 70]]);
    await surface.exportImage();
    expect(repaints).toEqual([null, null]);
    expect(frames.pending()).toBe(0);
  });
});
