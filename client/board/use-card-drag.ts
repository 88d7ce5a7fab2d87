// The DOM side of card drag and drop. One pointerdown listener on the board
// feeds the pure machine (drag-machine.ts); the effects are carried out with
// direct DOM writes (ghost position, dimmed card, outlined column), so a drag
// renders nothing in React until the drop.
import { useCallback, useEffect, useRef, type PointerEvent as ReactPointerEvent, type RefObject } from 'react';
import {
  autoScrollDelta,
  dragStep,
  GHOST_OFFSET_PX,
  IDLE,
  type DragEffect,
  type DragEvent,
  type DragState,
} from './drag-machine';

/** Marks, in the board's markup, that the drag reads. */
export const COLUMN_ATTR = 'data-board-column';
export const CARD_ATTR = 'data-card-id';
export const GRIP_ATTR = 'data-card-grip';
export const OPEN_ATTR = 'data-card-open';

const DRAGGING_CARD = 'qv-card-dragging';
const TARGET_COLUMN = 'qv-board-column-target';
const DRAGGING_BODY = 'qv-board-dragging';
const CONTROLS = 'button, input, textarea, a, select, [contenteditable="true"]';

export interface CardDrag {
  /** The board's pointerdown handler. */
  onPointerDown(event: ReactPointerEvent<HTMLElement>): void;
}

interface Options {
  board: RefObject<HTMLElement | null>;
  ghost: RefObject<HTMLElement | null>;
  onDrop(cardId: string, to: string): void;
  /** Bulk mode: no card drags. */
  disabled?: boolean;
}

/** The element under `root` whose `attr` is `value` (compared as text: ids and names need no escaping). */
export function markedElement(root: Element, attr: string, value: string): HTMLElement | null {
  for (const element of root.querySelectorAll<HTMLElement>(`[${attr}]`)) {
    if (element.getAttribute(attr) === value) return element;
  }
  return null;
}

const pointerOf = (state: DragState): number => (state.phase.kind === 'idle' ? -1 : state.phase.pointerId);

/** The column under a point (the nearest enclosing element marked as a board column). */
function columnAt(x: number, y: number): string | null {
  const element = document.elementFromPoint(x, y);
  return element?.closest(`[${COLUMN_ATTR}]`)?.getAttribute(COLUMN_ATTR) ?? null;
}

/** The nearest ancestor that scrolls vertically, or null for the window. */
function scrollerAt(x: number, y: number): HTMLElement | null {
  for (let element = document.elementFromPoint(x, y); element; element = element.parentElement) {
    if (!(element instanceof HTMLElement) || element === document.body || element === document.documentElement)
      continue;
    const { overflowY } = getComputedStyle(element);
    if ((overflowY === 'auto' || overflowY === 'scroll') && element.scrollHeight > element.clientHeight) return element;
  }
  return null;
}

export function useCardDrag({ board, ghost, onDrop, disabled = false }: Options): CardDrag {
  const state = useRef<DragState>(IDLE);
  const dropRef = useRef(onDrop);
  dropRef.current = onDrop;
  const cleanup = useRef<(() => void) | null>(null);

  const cardElement = (id: string) => (board.current ? markedElement(board.current, CARD_ATTR, id) : null);

  // The outlined column; the DOM is touched only when it changes.
  const outlined = useRef<string | null>(null);
  const outline = useCallback(
    (target: string | null) => {
      if (target === outlined.current) return;
      outlined.current = target;
      board.current?.querySelectorAll(`.${TARGET_COLUMN}`).forEach((element) => {
        if (element.getAttribute(COLUMN_ATTR) !== target) element.classList.remove(TARGET_COLUMN);
      });
      if (target === null || !board.current) return;
      markedElement(board.current, COLUMN_ATTR, target)?.classList.add(TARGET_COLUMN);
    },
    [board],
  );

  const dispatch = useCallback(
    (event: DragEvent) => {
      const step = dragStep(state.current, event);
      const before = state.current.phase;
      state.current = step.state;
      if (step.effect) apply(step.effect, before.kind === 'idle' ? null : before.cardId);
      return step.effect;
    },
    // `apply` reads only refs.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [],
  );

  function apply(effect: DragEffect, cardId: string | null) {
    switch (effect.type) {
      case 'capture':
      case 'swallow':
        return;
      case 'start': {
        const card = cardElement(effect.cardId);
        // Captured only once the drag starts: a capture on press would send the
        // click of a plain press on the grip or the title to the card instead.
        try {
          card?.setPointerCapture(pointerOf(state.current));
        } catch {
          // A pointer that is already gone cannot be captured; the window listeners still end the drag.
        }
        card?.classList.add(DRAGGING_CARD);
        document.body.classList.add(DRAGGING_BODY);
        const box = ghost.current;
        if (box) {
          box.textContent = card?.getAttribute('data-card-title') ?? '';
          box.hidden = false;
        }
        const phase = state.current.phase;
        if (phase.kind === 'dragging') follow(phase.x, phase.y, phase.target);
        startAutoScroll();
        return;
      }
      case 'follow':
        follow(effect.x, effect.y, effect.target);
        return;
      case 'end':
      case 'drop': {
        finish(cardId);
        if (effect.type === 'drop') dropRef.current(effect.cardId, effect.to);
        return;
      }
    }
  }

  function follow(x: number, y: number, target: string | null) {
    const box = ghost.current;
    if (box) box.style.transform = `translate(${x + GHOST_OFFSET_PX}px, ${y + GHOST_OFFSET_PX}px)`;
    outline(target);
  }

  const frame = useRef<number | null>(null);
  function startAutoScroll() {
    const tick = () => {
      const phase = state.current.phase;
      if (phase.kind !== 'dragging') {
        frame.current = null;
        return;
      }
      const scroller = scrollerAt(phase.x, phase.y);
      if (scroller) {
        const box = scroller.getBoundingClientRect();
        const delta = autoScrollDelta(phase.y, box.top, box.bottom);
        if (delta !== 0) scroller.scrollTop += delta;
        if (delta !== 0) dispatch({ type: 'retarget', target: columnAt(phase.x, phase.y) });
      } else {
        const delta = autoScrollDelta(phase.y, 0, window.innerHeight);
        if (delta !== 0) {
          window.scrollBy(0, delta);
          dispatch({ type: 'retarget', target: columnAt(phase.x, phase.y) });
        }
      }
      frame.current = requestAnimationFrame(tick);
    };
    frame.current = requestAnimationFrame(tick);
  }

  function finish(cardId: string | null) {
    if (cardId) cardElement(cardId)?.classList.remove(DRAGGING_CARD);
    document.body.classList.remove(DRAGGING_BODY);
    if (ghost.current) ghost.current.hidden = true;
    outline(null);
    if (frame.current !== null) cancelAnimationFrame(frame.current);
    frame.current = null;
    cleanup.current?.();
    cleanup.current = null;
  }

  const onPointerDown = useCallback(
    (event: ReactPointerEvent<HTMLElement>) => {
      const target = event.target as Element;
      const card = target.closest<HTMLElement>(`[${CARD_ATTR}]`);
      if (!card || state.current.phase.kind !== 'idle') return;
      const grip = target.closest(`[${GRIP_ATTR}]`);
      // The title button opens the card; pressing it is pressing the card's body.
      const control = target.closest(CONTROLS);
      const onBody = control !== null && control.hasAttribute(OPEN_ATTR);
      dispatch({
        type: 'down',
        cardId: card.getAttribute(CARD_ATTR) ?? '',
        column: card.closest(`[${COLUMN_ATTR}]`)?.getAttribute(COLUMN_ATTR) ?? '',
        pointerId: event.pointerId,
        x: event.clientX,
        y: event.clientY,
        button: event.button,
        pointerType: event.pointerType,
        onGrip: grip !== null && card.contains(grip),
        onControl: control !== null && control !== grip && !onBody,
        blocked: disabled || card.getAttribute('aria-busy') === 'true',
      });
      // The machine decides whether this press may become a drag.
      if ((state.current as DragState).phase.kind !== 'pressed') return;
      const move = (moved: PointerEvent) => {
        if (state.current.phase.kind === 'dragging') moved.preventDefault();
        dispatch({
          type: 'move',
          pointerId: moved.pointerId,
          x: moved.clientX,
          y: moved.clientY,
          target: columnAt(moved.clientX, moved.clientY),
        });
      };
      const up = (released: PointerEvent) => dispatch({ type: 'up', pointerId: released.pointerId });
      const cancel = () => dispatch({ type: 'cancel' });
      const key = (pressed: KeyboardEvent) => {
        if (pressed.key !== 'Escape') return;
        if (state.current.phase.kind === 'dragging') pressed.preventDefault();
        cancel();
      };
      window.addEventListener('pointermove', move, { passive: false });
      window.addEventListener('pointerup', up);
      window.addEventListener('pointercancel', cancel);
      window.addEventListener('keydown', key, true);
      window.addEventListener('blur', cancel);
      cleanup.current = () => {
        window.removeEventListener('pointermove', move);
        window.removeEventListener('pointerup', up);
        window.removeEventListener('pointercancel', cancel);
        window.removeEventListener('keydown', key, true);
        window.removeEventListener('blur', cancel);
      };
    },
    [dispatch, disabled],
  );

  // The click a drag's release produces is stopped before anything on the page
  // sees it, wherever it lands; any new press clears the way for its own click.
  useEffect(() => {
    const press = () => dispatch({ type: 'press' });
    const click = (clicked: MouseEvent) => {
      if (dispatch({ type: 'click', byPointer: clicked.detail > 0 })?.type !== 'swallow') return;
      clicked.stopPropagation();
      clicked.preventDefault();
    };
    window.addEventListener('pointerdown', press, true);
    window.addEventListener('click', click, true);
    return () => {
      window.removeEventListener('pointerdown', press, true);
      window.removeEventListener('click', click, true);
    };
  }, [dispatch]);

  // A board that goes away mid-drag leaves no listener, ghost or frame behind.
  useEffect(
    () => () => {
      if (state.current.phase.kind !== 'idle') dispatch({ type: 'cancel' });
    },
    [dispatch],
  );

  return { onPointerDown };
}
