// Test doubles for the ink surface: frames that run on demand, and pointer events.
import type { InkSample } from './handwriting-ink';
import type { InkSurfacePointerEvent } from './ink-surface';
import type { FrameClock } from './repaint-scheduler';

/** Display frames that run only when the test calls frame(). */
export function fakeFrames() {
  const callbacks = new Map<number, () => void>();
  let next = 1;
  const clock: FrameClock = {
    request: (callback) => {
      callbacks.set(next, callback);
      return next++;
    },
    cancel: (handle) => callbacks.delete(handle),
  };
  const frame = () => {
    const due = [...callbacks.values()];
    callbacks.clear();
    due.forEach((callback) => callback());
  };
  return { clock, frame, pending: () => callbacks.size };
}

export interface FakePointer {
  readonly pointerId: number;
  readonly pointerType: 'pen' | 'touch' | 'mouse';
  /** Contact size in CSS pixels (0 when the platform reports none). */
  readonly size?: number;
}

/** A pointer event at (x, y) in client coordinates; buttons pressed unless said otherwise. */
export function pointerEvent(
  pointer: FakePointer,
  x: number,
  y: number,
  extra: { pressure?: number; buttons?: number; coalesced?: readonly InkSample[] } = {},
): InkSurfacePointerEvent {
  const pressure = extra.pressure ?? (pointer.pointerType === 'mouse' ? 0.5 : 0.6);
  const size = pointer.size ?? 0;
  return {
    pointerId: pointer.pointerId,
    pointerType: pointer.pointerType,
    clientX: x,
    clientY: y,
    pressure,
    width: size,
    height: size,
    buttons: extra.buttons ?? 1,
    getCoalescedEvents: extra.coalesced ? () => extra.coalesced ?? [] : undefined,
  };
}

/** Stands in for Path2D where the platform has none (node, jsdom); counts its vertices. */
export class FakePath2D {
  vertices = 0;
  moveTo(): void {
    this.vertices += 1;
  }
  lineTo(): void {
    this.vertices += 1;
  }
  closePath(): void {}
}

/**
 * A 2D context that writes down what is drawn: "fill <colour> <composite> <vertices>",
 * "fillRect <colour> w×h", "drawImage …", "clear", "transform <scale>".
 */
export function recordingContext(canvas: { width: number; height: number }) {
  const log: string[] = [];
  const context = {
    canvas,
    fillStyle: '' as string,
    globalCompositeOperation: 'source-over' as string,
    setTransform: (a: number) => log.push(`transform ${a}`),
    clearRect: () => log.push('clear'),
    fillRect: (_x: number, _y: number, w: number, h: number) => log.push(`fillRect ${context.fillStyle} ${w}×${h}`),
    fill: (path: FakePath2D) =>
      log.push(
        `fill ${context.fillStyle} ${context.globalCompositeOperation} ${path.vertices > 0 ? 'shape' : 'empty'}`,
      ),
    drawImage: (_image: unknown, ...rest: number[]) => log.push(`drawImage ${rest.join(',')}`),
  };
  return { context: context as unknown as CanvasRenderingContext2D, log };
}
