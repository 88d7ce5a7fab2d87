/** Session-storage key holding the time (ms, as text) of the last reload caused by a failed page module. */
export const CHUNK_RELOAD_KEY = 'chunk_reload_v1';

export interface ChunkGuardDeps {
  storage: Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;
  reload: () => void;
  now: () => number;
}

const browserDeps = (): ChunkGuardDeps => ({
  storage: window.sessionStorage,
  reload: () => window.location.reload(),
  now: () => Date.now(),
});

/**
 * Loads a page module. The first failure reloads the window once (a new build may have
 * replaced the module files) and keeps waiting; a failure after that reload is thrown.
 */
export function loadWithReloadGuard<T>(load: () => Promise<T>, deps: ChunkGuardDeps = browserDeps()): Promise<T> {
  return load().catch((error: unknown) => {
    let reloadedBefore = true;
    try {
      reloadedBefore = deps.storage.getItem(CHUNK_RELOAD_KEY) !== null;
      if (!reloadedBefore) deps.storage.setItem(CHUNK_RELOAD_KEY, String(deps.now()));
    } catch {
      // Without session storage a reload could loop; show the error instead.
    }
    if (reloadedBefore) throw error;
    deps.reload();
    return new Promise<T>(() => {});
  });
}

/** Called when the app root mounts, so that a later failure may reload once more. */
export function clearReloadGuard(storage: Pick<Storage, 'removeItem'> = window.sessionStorage): void {
  try {
    storage.removeItem(CHUNK_RELOAD_KEY);
  } catch {
    // Storage unavailable: nothing to clear.
  }
}
