import { Suspense, type ReactNode } from 'react';
import { BottomNav } from './bottom-nav';
import { useNavBadges, type NavBadgeSource } from './nav-badges';
import { PageErrorBoundary } from './page-error-boundary';
import { PageHeader } from './page-header';
import type { PageEntry, PageList } from './page-list';
import { ShellHeader } from './shell-header';
import { SideNav } from './side-nav';
import { PageLoading } from './spinner';
import { useIsNarrow } from './use-is-narrow';
import type { ShellUser } from './user-chip';
import { VersionFooter } from './version-footer';
import './page-shell.css';

interface Props {
  pages: PageList;
  page: PageEntry;
  user: ShellUser;
  onSignOut: () => void;
  consoleAccess: boolean;
  /** What a feature shows in the header while it runs (the focus session chip). */
  headerChip?: ReactNode;
  /** The numbers beside navigation entries, as the composition root counts them. */
  badges?: readonly NavBadgeSource[];
  /** The page itself; it may still be loading. */
  children: ReactNode;
}

const NO_BADGES: readonly NavBadgeSource[] = [];

/** The signed-in frame: header, navigation and the main column around the current page. */
export function PageShell({
  pages,
  page,
  user,
  onSignOut,
  consoleAccess,
  headerChip,
  badges = NO_BADGES,
  children,
}: Props) {
  const narrow = useIsNarrow();
  const badgeCounts = useNavBadges(badges);
  const { heading } = page;
  return (
    <div className="qv-shell">
      <ShellHeader user={user} narrow={narrow} chip={headerChip} />
      <div className="qv-shell-body">
        {narrow ? null : (
          <SideNav
            pages={pages}
            current={page.id}
            consoleAccess={consoleAccess}
            onSignOut={onSignOut}
            badges={badgeCounts}
          />
        )}
        <main className="qv-main">
          <div className="qv-column">
            {heading ? <PageHeader kicker={heading.kicker} title={heading.title} subtitle={heading.subtitle} /> : null}
            <PageErrorBoundary key={page.id}>
              {/* Pages load their modules without suspending (lazyPage); this catches what suspends inside one. */}
              <Suspense fallback={<PageLoading />}>{children}</Suspense>
            </PageErrorBoundary>
          </div>
          {narrow ? <VersionFooter /> : null}
        </main>
      </div>
      {narrow ? (
        <BottomNav
          pages={pages}
          current={page.id}
          consoleAccess={consoleAccess}
          onSignOut={onSignOut}
          badges={badgeCounts}
        />
      ) : null}
    </div>
  );
}
