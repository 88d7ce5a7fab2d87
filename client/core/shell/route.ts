import type { PageId, PageList } from './page-list';

export const NATIVE_CHECK = 'native-check';
export type Route = PageId | typeof NATIVE_CHECK;

export interface RouteLocation {
  pathname: string;
  hash: string;
}

/**
 * The page a location shows: the fragment names it ("#/board/…"), else a page's own
 * path ("/admin") when there is no fragment, else the home page.
 */
export function parseRoute({ pathname, hash }: RouteLocation, pages: PageList): Route {
  const fragment = hash.startsWith('#') ? hash.slice(1) : hash;
  if (fragment === '') {
    const byPath = pages.byPath(pathname.length > 1 && pathname.endsWith('/') ? pathname.slice(0, -1) : pathname);
    if (byPath) return byPath.id;
  }
  const rest = fragment.startsWith('/') ? fragment.slice(1) : fragment;
  if (rest === NATIVE_CHECK || pages.byId(rest)) return rest;
  const head = rest.split(/[/?#]/, 1)[0] ?? '';
  return pages.byId(head)?.id ?? pages.home.id;
}

/** "<page title>: Quorvel", with the home page's title for routes that have none. */
export function windowTitle(route: Route, pages: PageList): string {
  return `${(pages.byId(route) ?? pages.home).title}: Quorvel`;
}
