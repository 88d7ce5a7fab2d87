import { isPageId, PAGE_TITLES, type PageId } from './pages';

export const NATIVE_CHECK = 'native-check';
export type Route = PageId | typeof NATIVE_CHECK;

export interface RouteLocation {
  pathname: string;
  hash: string;
}

/** The page a location shows: the fragment names it ("#/board/…"), else /admin, else `game`. */
export function parseRoute({ pathname, hash }: RouteLocation): Route {
  const fragment = hash.startsWith('#') ? hash.slice(1) : hash;
  if (fragment === '' && (pathname === '/admin' || pathname === '/admin/')) return 'admin';
  const rest = fragment.startsWith('/') ? fragment.slice(1) : fragment;
  if (rest === NATIVE_CHECK || isPageId(rest)) return rest;
  const head = rest.split(/[/?#]/, 1)[0] ?? '';
  return isPageId(head) ? head : 'game';
}

/** "<page title>: Quorvel", with "Hoje" for routes that have no title. */
export function windowTitle(route: Route): string {
  const title = route === NATIVE_CHECK ? undefined : PAGE_TITLES[route];
  return `${title ?? PAGE_TITLES.game}: Quorvel`;
}
