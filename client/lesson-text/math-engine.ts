// Loads the TeX typesetter on first use and keeps each typeset formula, per
// source and display mode, so a formula seen again is copied, not typeset again.
import { useEffect, useSyncExternalStore } from 'react';
import { reportError } from '../core/base';

type Typeset = (tex: string, display: boolean) => HTMLElement | null;

/** Typeset formulas kept; the oldest go first beyond this. */
const CACHE_LIMIT = 2000;

let typesetter: Typeset | null = null;
let loading: Promise<void> | null = null;
const waiting = new Set<() => void>();
const cache = new Map<string, HTMLElement | null>();

/** Starts loading the typesetter (pages that show lessons call it early); resolves once it is there. */
export function loadMath(): Promise<void> {
  loading ??= import('./katex-typeset').then(
    (module) => {
      typesetter = module.typeset;
      for (const notify of [...waiting]) notify();
    },
    (error: unknown) => {
      // A later formula tries again.
      loading = null;
      throw error;
    },
  );
  return loading;
}

function subscribe(notify: () => void): () => void {
  waiting.add(notify);
  return () => waiting.delete(notify);
}

const isReady = () => typesetter !== null;

/** True once formulas can be typeset; the first caller starts the load. */
export function useMathReady(): boolean {
  const ready = useSyncExternalStore(subscribe, isReady, isReady);
  useEffect(() => {
    if (!ready) loadMath().catch(reportError);
  }, [ready]);
  return ready;
}

/**
 * The typeset formula (a node to copy), null when it could not be typeset,
 * undefined while the typesetter is not loaded.
 */
export function typesetFormula(tex: string, display: boolean): HTMLElement | null | undefined {
  if (!typesetter) return undefined;
  const key = `${display ? 'D' : 'I'}${tex}`;
  const kept = cache.get(key);
  if (kept !== undefined) {
    // Seen again: it moves to the young end.
    cache.delete(key);
    cache.set(key, kept);
    return kept;
  }
  const made = typesetter(tex, display);
  cache.set(key, made);
  if (cache.size > CACHE_LIMIT) {
    const oldest = cache.keys().next();
    if (!oldest.done) cache.delete(oldest.value);
  }
  return made;
}
