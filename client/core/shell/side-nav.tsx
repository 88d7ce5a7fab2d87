import { LogOut } from 'lucide-react';
import { preloadOnIntent } from './lazy-page';
import { go } from './navigation';
import { badgeOf, NavBadgeMark, type NavBadgeCounts } from './nav-badges';
import { navGroups } from './nav-entries';
import type { PageId, PageList } from './page-list';
import { VersionFooter } from './version-footer';
import './side-nav.css';

interface Props {
  pages: PageList;
  current: PageId;
  consoleAccess: boolean;
  onSignOut: () => void;
  badges?: NavBadgeCounts;
}

export function SideNav({ pages, current, consoleAccess, onSignOut, badges }: Props) {
  return (
    <nav className="qv-sidenav" aria-label="Navegação principal">
      {navGroups(pages, consoleAccess).map((group) => (
        <div className="qv-nav-group" key={group.caption}>
          <p className="qv-nav-caption" aria-hidden="true">
            {group.caption}
          </p>
          <ul>
            {group.entries.map(({ id: page, title: label, icon: Icon, component }) => {
              const badge = badgeOf(badges, page);
              return (
                <li key={page}>
                  <a
                    href={`#/${page}`}
                    className="qv-nav-link"
                    aria-current={page === current ? 'page' : undefined}
                    {...preloadOnIntent(component)}
                    onClick={(event) => {
                      event.preventDefault();
                      go(page);
                    }}
                  >
                    <Icon aria-hidden="true" size={17} />
                    <span>{label}</span>
                    <NavBadgeMark badge={badge} />
                  </a>
                </li>
              );
            })}
          </ul>
        </div>
      ))}
      <span className="qv-nav-spacer" />
      <button type="button" className="n-btn n-btn-ghost qv-nav-signout" title="Sair" onClick={onSignOut}>
        <LogOut aria-hidden="true" size={17} />
        Sair
      </button>
      <VersionFooter />
    </nav>
  );
}
