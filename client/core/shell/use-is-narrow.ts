import { useSyncExternalStore } from 'react';

const NARROW_QUERY = '(max-width: 799px)';
const NARROW_BELOW = 800;

function narrowNow(): boolean {
  if (typeof window.matchMedia === 'function') return window.matchMedia(NARROW_QUERY).matches;
  return window.innerWidth < NARROW_BELOW;
}

function subscribe(onChange: () => void): () => void {
  if (typeof window.matchMedia === 'function') {
    const query = window.matchMedia(NARROW_QUERY);
    query.addEventListener('change', onChange);
    return () => query.removeEventListener('change', onChange);
  }
  window.addEventListener('resize', onChange);
  return () => window.removeEventListener('resize', onChange);
}

/** True while the window is narrower than 800px: bottom navigation and compact layouts. */
export function useIsNarrow(): boolean {
  return useSyncExternalStore(subscribe, narrowNow);
}
