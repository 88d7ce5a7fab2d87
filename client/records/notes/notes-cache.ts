// The notes list is cached per search and filter. Caching one full list per
// typed search would fill the storage quota every page shares, so besides
// the unfiltered list only the few most recently written searches are kept.
import type { AccountCache } from '../../core/services';
import { NOTES_CACHE_PREFIX, UNFILTERED_KEY } from './note-fields';

/** Filtered lists kept besides the unfiltered one. */
export const KEPT_FILTERED_LISTS = 4;

/**
 * Forgets every filtered notes list but the `keep` most recently written,
 * `current` (the list just written) always among them.
 */
export function pruneNotesCache(cache: AccountCache, current: string, keep = KEPT_FILTERED_LISTS): void {
  // Writing the unfiltered list adds no filtered one: nothing to prune.
  if (current === UNFILTERED_KEY) return;
  const others = cache
    .keys(NOTES_CACHE_PREFIX)
    .filter((entry) => entry.key !== UNFILTERED_KEY && entry.key !== current)
    .sort((a, b) => (Number.isFinite(b.at) ? b.at : 0) - (Number.isFinite(a.at) ? a.at : 0));
  for (const { key } of others.slice(Math.max(0, keep - 1))) cache.forget(key);
}
