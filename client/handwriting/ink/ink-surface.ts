// The drawing surface's behaviour without React: pointer events go through the pointer
// rules, the steps they return change the page, and the painter shows the result.
import {
  appendInkSamples,
  inkPointerType,
  inkPointFromEvent,
  type InkPointerEvent,
  type InkRect,
} from './handwriting-ink';
import {
  beginStroke,
  clearStrokes,
  discardStroke,
  EMPTY_INK_PAGE,
  finishStroke,
  isInkPageEmpty,
  undoStroke,
  type InkPage,
} from './ink-page';
import type { InkPainter, SurfaceSize } from './ink-render';
import {
  INITIAL_POINTER_RULES,
  nextPointer,
  withMode,
  type InkStep,
  type InputMode,
  type PointerInput,
} from './pointer-rules';
import { browserFrameClock, createRepaintScheduler, type FrameClock } from './repaint-scheduler';

/** What a new stroke is drawn with. */
export interface InkTools {
  readonly cor: string;
  readonly espessura: number;
  readonly borracha: boolean;
  readonly mode: InputMode;
}

/** The pointer event fields the surface reads. */
export interface InkSurfacePointerEvent extends InkPointerEvent {
  readonly pointerId: number;
  readonly pointerType: string;
  readonly width: number;
  readonly height: number;
  readonly buttons: number;
}

/** Pointer capture on the drawing element. */
export interface PointerCapture {
  capture(pointerId: number): void;
  release(pointerId: number): void;
  holds(pointerId: number): boolean;
}

export interface InkSurfaceOptions {
  readonly painter: InkPainter;
  readonly capture: PointerCapture;
  /** The drawing element's top-left corner, read when a stroke starts. */
  readonly bounds: () => InkRect;
  readonly tools: InkTools;
  readonly frames?: FrameClock;
  /** Told whenever the page becomes empty or stops being empty. */
  readonly onEmptyChange?: (empty: boolean) => void;
}

export type PointerPhase = 'down' | 'move' | 'up' | 'cancel' | 'lost';

export interface InkSurface {
  setTools(tools: InkTools): void;
  pointer(phase: PointerPhase, event: InkSurfacePointerEvent): void;
  undo(): void;
  clear(): void;
  resize(size: SurfaceSize): void;
  /** Repaints now (dropping a pending frame) and encodes the surface as the export image. */
  exportImage(): Promise<Blob>;
  page(): InkPage;
  dispose(): void;
}

function pointerInput(phase: PointerPhase, event: InkSurfacePointerEvent, activeLostCapture: boolean): PointerInput {
  const contact = {
    id: event.pointerId,
    type: inkPointerType(event.pointerType),
    width: event.width,
    height: event.height,
  };
  switch (phase) {
    case 'down':
      return { type: 'down', contact, activeLostCapture };
    case 'move':
      return { type: 'move', contact, pressed: event.buttons !== 0 || event.pressure > 0 };
    case 'up':
    case 'cancel':
    case 'lost':
      return { type: phase, id: event.pointerId };
  }
}

export function createInkSurface(options: InkSurfaceOptions): InkSurface {
  const { painter, capture, bounds } = options;
  let tools = options.tools;
  let rules = withMode(INITIAL_POINTER_RULES, tools.mode);
  let page = EMPTY_INK_PAGE;
  let rect: InkRect = { left: 0, top: 0 };
  let empty = true;
  const repaint = createRepaintScheduler(() => painter.repaint(page.active), options.frames ?? browserFrameClock);

  const changed = () => {
    const now = isInkPageEmpty(page);
    if (now === empty) return;
    empty = now;
    options.onEmptyChange?.(now);
  };

  const finishActive = () => {
    const { page: next, finished } = finishStroke(page);
    page = next;
    if (finished) painter.commit(finished);
    repaint.schedule();
  };

  const releaseOther = (pointerId: number | undefined, keep: number) => {
    if (pointerId !== undefined && pointerId !== keep && capture.holds(pointerId)) capture.release(pointerId);
  };

  const carryOut = (step: InkStep, event: InkSurfacePointerEvent, previous: number | undefined) => {
    switch (step) {
      case 'finish':
        releaseOther(previous, event.pointerId);
        finishActive();
        break;
      case 'discard':
        releaseOther(previous, event.pointerId);
        page = discardStroke(page);
        repaint.schedule();
        break;
      case 'start': {
        rect = bounds();
        const tipoPonteiro = inkPointerType(event.pointerType);
        page = beginStroke(page, {
          cor: tools.cor,
          espessura: tools.espessura,
          borracha: tools.borracha,
          tipoPonteiro,
          pontos: [inkPointFromEvent(event, rect, tipoPonteiro)],
          caminho: null,
        });
        capture.capture(event.pointerId);
        repaint.schedule();
        break;
      }
      case 'append':
        if (page.active && appendInkSamples(page.active, event, rect) > 0) repaint.schedule();
        break;
      case 'end':
        if (page.active) appendInkSamples(page.active, event, rect);
        finishActive();
        break;
    }
  };

  return {
    setTools(next) {
      tools = next;
      rules = withMode(rules, next.mode);
    },
    pointer(phase, event) {
      const previous = rules.active?.id;
      const lostCapture = previous !== undefined && !capture.holds(previous);
      const outcome = nextPointer(rules, pointerInput(phase, event, lostCapture));
      rules = outcome.state;
      for (const step of outcome.steps) carryOut(step, event, previous);
      changed();
    },
    undo() {
      page = undoStroke(page);
      painter.rebuild(page.strokes);
      repaint.schedule();
      changed();
    },
    clear() {
      page = clearStrokes(page);
      painter.rebuild(page.strokes);
      repaint.schedule();
      changed();
    },
    resize(size) {
      painter.resize(size, page.strokes);
      repaint.paintNow();
    },
    exportImage() {
      repaint.paintNow();
      return painter.exportImage();
    },
    page: () => page,
    dispose: () => repaint.cancel(),
  };
}

/** Feeds an element's pointer events to the surface; returns the unbinding. */
export function bindInkPointers(element: HTMLElement, surface: InkSurface): () => void {
  const phases: [keyof HTMLElementEventMap, PointerPhase][] = [
    ['pointerdown', 'down'],
    ['pointermove', 'move'],
    ['pointerup', 'up'],
    ['pointercancel', 'cancel'],
    ['lostpointercapture', 'lost'],
  ];
  const listeners = phases.map(([type, phase]) => {
    const listener = (event: Event) => surface.pointer(phase, event as PointerEvent);
    element.addEventListener(type, listener);
    return () => element.removeEventListener(type, listener);
  });
  return () => listeners.forEach((unbind) => unbind());
}

/** Pointer capture on an element; a pointer the platform no longer tracks is simply not captured. */
export function elementCapture(element: Element): PointerCapture {
  return {
    capture(pointerId) {
      try {
        element.setPointerCapture(pointerId);
      } catch {
        // Not an active pointer any more: its up or cancel has already happened.
      }
    },
    release(pointerId) {
      if (element.hasPointerCapture(pointerId)) element.releasePointerCapture(pointerId);
    },
    holds: (pointerId) => element.hasPointerCapture(pointerId),
  };
}
