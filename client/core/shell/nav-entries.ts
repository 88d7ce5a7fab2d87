import { NAV_GROUPS, type PageEntry, type PageList } from './page-list';

export interface NavGroup {
  caption: string;
  entries: PageEntry[];
}

const visible = (page: PageEntry, consoleAccess: boolean) =>
  consoleAccess || !NAV_GROUPS.some((group) => group.id === page.nav.group && group.consoleOnly);

/** Side navigation groups, without empty ones; the console group only with Console access. */
export function navGroups(pages: PageList, consoleAccess: boolean): NavGroup[] {
  return NAV_GROUPS.filter((group) => consoleAccess || !group.consoleOnly)
    .map((group) => ({ caption: group.caption, entries: pages.entries.filter((page) => page.nav.group === group.id) }))
    .filter((group) => group.entries.length > 0);
}

/** The pages with their own button in the bottom navigation. */
export function bottomEntries(pages: PageList): PageEntry[] {
  return pages.entries.filter((page) => page.nav.bottomBar);
}

/** The pages behind "Mais" in the bottom navigation ("Sair" follows them). */
export function moreEntries(pages: PageList, consoleAccess: boolean): PageEntry[] {
  return pages.entries.filter((page) => !page.nav.bottomBar && visible(page, consoleAccess));
}
