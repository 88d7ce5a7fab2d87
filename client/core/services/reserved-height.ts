import { useLayoutEffect, type RefObject } from 'react';

// Elements fixed to the bottom of the window tell the rest of the layout how
// much room they take, through CSS variables on the root element: the toast
// stack sits above any floating bar (`--floating-bar-space`), and the main
// column leaves room at its end for the stack (`--toast-lane`), so nothing
// can stay under either once the page is scrolled to its end.

/** The floating bars' height, with the gap the toast stack keeps above them. */
export const FLOATING_BAR_SPACE = '--floating-bar-space';
/** The toast stack's height, with its gap, while toasts show. */
export const TOAST_LANE = '--toast-lane';
/** Room kept between a reserved element and what sits next to it. */
export const RESERVED_GAP_PX = 12;

const heights = new Map<string, Map<symbol, number>>();

function publish(variable: string): void {
  const tallest = Math.max(0, ...(heights.get(variable)?.values() ?? []));
  const root = document.documentElement.style;
  if (tallest > 0) root.setProperty(variable, `${Math.ceil(tallest) + RESERVED_GAP_PX}px`);
  else root.removeProperty(variable);
}

/**
 * Keeps `variable` at the height of the tallest element registered under it
 * (plus the gap) while it is mounted and not empty; unset otherwise.
 */
export function useReservedHeight(ref: RefObject<HTMLElement | null>, variable: string): void {
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return undefined;
    const key = Symbol(variable);
    const entries = heights.get(variable) ?? new Map<symbol, number>();
    heights.set(variable, entries);
    const measure = () => {
      entries.set(key, element.getBoundingClientRect().height);
      publish(variable);
    };
    measure();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    observer?.observe(element);
    return () => {
      observer?.disconnect();
      entries.delete(key);
      publish(variable);
    };
  }, [ref, variable]);
}

/** Marks a floating bar: like the bottom navigation, it hides only what scrolling can bring out. */
export const FLOATING_BAR_ATTRIBUTE = 'data-floating-bar';

/**
 * A bar floating at the bottom of the window (bottom: 20px, 76px over the
 * bottom navigation) registers its height, which the page's end keeps free.
 */
export function useFloatingBar(ref: RefObject<HTMLElement | null>): void {
  useReservedHeight(ref, FLOATING_BAR_SPACE);
  useLayoutEffect(() => {
    ref.current?.setAttribute(FLOATING_BAR_ATTRIBUTE, '');
  }, [ref]);
}
