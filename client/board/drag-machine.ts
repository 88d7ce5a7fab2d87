// Pointer drag and drop of cards as a pure state machine: events in, the new
// state and at most one effect out. The DOM side (use-card-drag.ts) feeds it
// pointer and window events and carries out the effects; nothing here touches
// the DOM, React or the clock.

/** Straight-line distance the pointer must travel before a press becomes a drag. */
export const DRAG_THRESHOLD_PX = 6;
/** The ghost sits this far right of and below the pointer. */
export const GHOST_OFFSET_PX = 12;
/** Auto-scroll: the band at a scroller's edge, and the step per frame. */
export const SCROLL_EDGE_PX = 48;
export const SCROLL_STEP_PX = 14;

export type DragPhase =
  | { kind: 'idle' }
  /** Pressed, not yet moved far enough. */
  | { kind: 'pressed'; cardId: string; column: string; pointerId: number; startX: number; startY: number }
  | {
      kind: 'dragging';
      cardId: string;
      column: string;
      pointerId: number;
      x: number;
      y: number;
      /** The column under the pointer, if any. */
      target: string | null;
    };

export interface DragState {
  phase: DragPhase;
  /**
   * A drag just ended: the click its release produces is not a click. Spent by
   * that click, or dropped by the next press, so a new press always counts.
   */
  releaseClick: boolean;
}

export const IDLE: DragState = { phase: { kind: 'idle' }, releaseClick: false };

export interface PressEvent {
  type: 'down';
  cardId: string;
  column: string;
  pointerId: number;
  x: number;
  y: number;
  /** 0 is the primary button. */
  button: number;
  pointerType: string;
  /** Pressed on the card's grip (any pointer kind may drag from there). */
  onGrip: boolean;
  /** Pressed on a button, field, link or select other than the grip. */
  onControl: boolean;
  /** The card cannot be dragged now: bulk mode or a move in flight. */
  blocked: boolean;
}

export type DragEvent =
  | PressEvent
  | { type: 'move'; pointerId: number; x: number; y: number; target: string | null }
  /** Auto-scroll moved the content under a still pointer. */
  | { type: 'retarget'; target: string | null }
  | { type: 'up'; pointerId: number }
  /** Pointer cancel, Escape or the window losing focus. */
  | { type: 'cancel' }
  /** A press anywhere on the page: whatever click follows is not the last drag's release. */
  | { type: 'press' }
  /** A click anywhere on the page; `byPointer` is false for one made by a key. */
  | { type: 'click'; byPointer: boolean };

export type DragEffect =
  /** Capture the pointer: a press may become a drag. */
  | { type: 'capture' }
  /** The drag started: show the ghost, dim the card. */
  | { type: 'start'; cardId: string }
  /** Move the ghost and outline the target. */
  | { type: 'follow'; x: number; y: number; target: string | null }
  /** The press or drag is over; nothing moves. */
  | { type: 'end' }
  /** The drag is over and the card goes to `to`. */
  | { type: 'drop'; cardId: string; from: string; to: string }
  /** This click is a drag's release: stop it before it opens or toggles anything. */
  | { type: 'swallow' };

export interface DragStep {
  state: DragState;
  effect: DragEffect | null;
}

const same = (state: DragState): DragStep => ({ state, effect: null });

export function canStartDrag(event: PressEvent): boolean {
  if (event.button !== 0 || event.blocked) return false;
  if (event.onGrip) return true;
  return !event.onControl && (event.pointerType === 'mouse' || event.pointerType === 'pen');
}

export function dragStep(state: DragState, event: DragEvent): DragStep {
  const { phase } = state;
  switch (event.type) {
    case 'down': {
      // One drag at a time.
      if (phase.kind !== 'idle') return same(state);
      if (!canStartDrag(event)) return same({ ...state, releaseClick: false });
      return {
        state: {
          releaseClick: false,
          phase: {
            kind: 'pressed',
            cardId: event.cardId,
            column: event.column,
            pointerId: event.pointerId,
            startX: event.x,
            startY: event.y,
          },
        },
        effect: { type: 'capture' },
      };
    }
    case 'move': {
      if (phase.kind === 'idle' || event.pointerId !== phase.pointerId) return same(state);
      if (phase.kind === 'pressed') {
        const distance = Math.hypot(event.x - phase.startX, event.y - phase.startY);
        if (distance < DRAG_THRESHOLD_PX) return same(state);
        return {
          state: {
            ...state,
            phase: {
              kind: 'dragging',
              cardId: phase.cardId,
              column: phase.column,
              pointerId: phase.pointerId,
              x: event.x,
              y: event.y,
              target: event.target,
            },
          },
          effect: { type: 'start', cardId: phase.cardId },
        };
      }
      return {
        state: { ...state, phase: { ...phase, x: event.x, y: event.y, target: event.target } },
        effect: { type: 'follow', x: event.x, y: event.y, target: event.target },
      };
    }
    case 'retarget': {
      if (phase.kind !== 'dragging') return same(state);
      return {
        state: { ...state, phase: { ...phase, target: event.target } },
        effect: { type: 'follow', x: phase.x, y: phase.y, target: event.target },
      };
    }
    case 'up': {
      if (phase.kind === 'idle' || event.pointerId !== phase.pointerId) return same(state);
      if (phase.kind === 'pressed') return { state: { ...state, phase: { kind: 'idle' } }, effect: { type: 'end' } };
      const next: DragState = { phase: { kind: 'idle' }, releaseClick: true };
      if (phase.target === null || phase.target === phase.column) return { state: next, effect: { type: 'end' } };
      return { state: next, effect: { type: 'drop', cardId: phase.cardId, from: phase.column, to: phase.target } };
    }
    case 'cancel': {
      if (phase.kind === 'idle') return same(state);
      // A drag cancelled by Escape still ends with a release over a card.
      return {
        state: { phase: { kind: 'idle' }, releaseClick: phase.kind === 'dragging' || state.releaseClick },
        effect: { type: 'end' },
      };
    }
    case 'press':
      return state.releaseClick ? same({ ...state, releaseClick: false }) : same(state);
    case 'click':
      // A key's click (Enter on a title) is never a release.
      if (!state.releaseClick || !event.byPointer) return same(state);
      return { state: { ...state, releaseClick: false }, effect: { type: 'swallow' } };
  }
}

/** The scroll a frame applies to a scroller whose visible box spans `top`..`bottom`, for a pointer at `y`. */
export function autoScrollDelta(y: number, top: number, bottom: number): number {
  if (y - top < SCROLL_EDGE_PX) return -SCROLL_STEP_PX;
  if (bottom - y < SCROLL_EDGE_PX) return SCROLL_STEP_PX;
  return 0;
}
