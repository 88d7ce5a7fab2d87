import type { PageId, PageList } from './page-list';
import { parseRoute, type Route } from './route';

const ROUTE_CHANGED = 'qv:route';

export function currentRoute(pages: PageList): Route {
  return parseRoute(window.location, pages);
}

/** Subscribes to route changes: fragment changes and `go`. */
export function subscribeRoute(onChange: () => void): () => void {
  window.addEventListener('hashchange', onChange);
  window.addEventListener(ROUTE_CHANGED, onChange);
  return () => {
    window.removeEventListener('hashchange', onChange);
    window.removeEventListener(ROUTE_CHANGED, onChange);
  };
}

/** Shows a page at once; the fragment follows ("#/<page id>"). */
export function go(page: PageId): void {
  window.location.hash = `/${page}`;
  // hashchange arrives later (or never, when the fragment is unchanged); show the page now.
  window.dispatchEvent(new Event(ROUTE_CHANGED));
}
