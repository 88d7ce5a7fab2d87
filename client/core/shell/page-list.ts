// The app's pages as data. Each feature describes its own pages; the
// composition root joins them into one list and hands it to the shell, which
// knows the routing and navigation rules but no page by name.
import type { ComponentType } from 'react';
import type { LucideIcon } from 'lucide-react';

/** A page's id: the fragment "#/<id>" selects it. */
export type PageId = string;

export interface PageHeading {
  kicker: string;
  title: string;
  subtitle: string;
}

/** The side navigation's groups, in order; the console group only for users with Console access. */
export const NAV_GROUPS = [
  { id: 'routine', caption: 'ROTINA', consoleOnly: false },
  { id: 'learning', caption: 'APRENDIZADO', consoleOnly: false },
  { id: 'archive', caption: 'ARQUIVO', consoleOnly: false },
  { id: 'console', caption: 'ADMINISTRAÇÃO', consoleOnly: true },
] as const;

export type NavGroupId = (typeof NAV_GROUPS)[number]['id'];

export interface PageEntry {
  id: PageId;
  /** Title in the navigation and the window title. */
  title: string;
  /** The header the shell draws above the page; null when the page draws its own. */
  heading: PageHeading | null;
  icon: LucideIcon;
  nav: {
    group: NavGroupId;
    /** Position inside the group. */
    order: number;
    /** Has its own button in the bottom navigation; the others are behind "Mais". */
    bottomBar?: boolean;
  };
  /** The page shown for a location that names none. Exactly one page is home. */
  home?: boolean;
  /** A path that shows the page when the location has no fragment, e.g. "/admin". */
  path?: string;
  /** The page itself, usually loaded on demand (`lazyPage`). */
  component: ComponentType;
}

export interface PageList {
  /** Every page in navigation order: by group, then by order inside the group. */
  entries: readonly PageEntry[];
  home: PageEntry;
  byId(id: string): PageEntry | undefined;
  byPath(path: string): PageEntry | undefined;
}

/** Ids the shell keeps for itself. */
export const RESERVED_PAGE_IDS: readonly string[] = ['native-check'];

const groupRank = (group: NavGroupId) => NAV_GROUPS.findIndex((candidate) => candidate.id === group);

/** Joins the features' pages; a mistake in the list (a repeated id, no home) fails at start-up. */
export function createPageList(pages: readonly PageEntry[]): PageList {
  const byId = new Map<string, PageEntry>();
  for (const page of pages) {
    if (!/^[a-z][a-z0-9-]*$/.test(page.id) || RESERVED_PAGE_IDS.includes(page.id)) {
      throw new Error(`invalid page id "${page.id}"`);
    }
    if (byId.has(page.id)) throw new Error(`page id "${page.id}" is used twice`);
    byId.set(page.id, page);
  }
  const homes = pages.filter((page) => page.home);
  const [home] = homes;
  if (!home || homes.length > 1) throw new Error(`expected exactly one home page, found ${homes.length}`);

  const entries = [...pages].sort(
    (a, b) => groupRank(a.nav.group) - groupRank(b.nav.group) || a.nav.order - b.nav.order,
  );
  return {
    entries,
    home,
    byId: (id) => byId.get(id),
    byPath: (path) => pages.find((page) => page.path !== undefined && page.path === path),
  };
}
