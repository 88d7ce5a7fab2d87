// Whether a part of a long lesson is near the screen. Formulas in parts far
// from it are typeset when the reader scrolls towards them, so a long lesson
// draws its first screen without typesetting all of its formulas.
import { createContext, type RefObject, useContext, useLayoutEffect, useState } from 'react';

/** False inside a part of a lesson that is still far from the screen. */
export const NearScreen = createContext(true);

export const useNearScreen = () => useContext(NearScreen);

type Notify = (near: boolean) => void;

const watchers = new Map<Element, Notify>();
let observer: IntersectionObserver | null = null;

function shared(): IntersectionObserver | null {
  if (typeof IntersectionObserver === 'undefined') return null;
  // A screen above and below the viewport counts as near.
  observer ??= new IntersectionObserver(
    (entries) => {
      for (const entry of entries) watchers.get(entry.target)?.(entry.isIntersecting);
    },
    { rootMargin: '100% 0px' },
  );
  return observer;
}

/** Whether a box lies within a screen above or below the viewport. */
function isNear(element: Element): boolean {
  const box = element.getBoundingClientRect();
  const screen = window.innerHeight;
  return box.bottom >= -screen && box.top <= 2 * screen;
}

/** True once the element has come near the screen (it stays true); true at once where that cannot be watched. */
export function useCameNear(ref: RefObject<Element | null>): boolean {
  const [near, setNear] = useState(() => shared() === null);
  // Before the first paint, so the first screen never shows a formula's source for a frame.
  useLayoutEffect(() => {
    const element = ref.current;
    const watching = shared();
    if (near || !element || !watching) return;
    if (isNear(element)) {
      setNear(true);
      return;
    }
    watchers.set(element, (now) => {
      if (now) setNear(true);
    });
    watching.observe(element);
    return () => {
      watchers.delete(element);
      watching.unobserve(element);
    };
  }, [near, ref]);
  return near;
}
