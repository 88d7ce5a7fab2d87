import { Suspense, type ReactNode } from 'react';
import { BottomNav } from './bottom-nav';
import { PageErrorBoundary } from './page-error-boundary';
import { PageHeader } from './page-header';
import { hasShellHeader, PAGE_HEADINGS, type PageId } from './pages';
import { ShellHeader } from './shell-header';
import { SideNav } from './side-nav';
import { PageLoading } from './spinner';
import { useIsNarrow } from './use-is-narrow';
import type { ShellUser } from './user-chip';
import { VersionFooter } from './version-footer';
import './page-shell.css';

interface Props {
  page: PageId;
  user: ShellUser;
  onSignOut: () => void;
  consoleAccess: boolean;
  /** The page itself; it may still be loading. */
  children: ReactNode;
}

/** The signed-in frame: header, navigation and the main column around the current page. */
export function PageShell({ page, user, onSignOut, consoleAccess, children }: Props) {
  const narrow = useIsNarrow();
  const heading = PAGE_HEADINGS[page];
  return (
    <div className="qv-shell">
      <ShellHeader user={user} narrow={narrow} />
      <div className="qv-shell-body">
        {narrow ? null : <SideNav current={page} consoleAccess={consoleAccess} onSignOut={onSignOut} />}
        <main className="qv-main">
          <div className="qv-column">
            {hasShellHeader(page) ? (
              <PageHeader kicker={heading.kicker} title={heading.title} subtitle={heading.subtitle} />
            ) : null}
            <PageErrorBoundary key={page}>
              <Suspense fallback={<PageLoading />}>{children}</Suspense>
            </PageErrorBoundary>
          </div>
          {narrow ? <VersionFooter /> : null}
        </main>
      </div>
      {narrow ? <BottomNav current={page} consoleAccess={consoleAccess} onSignOut={onSignOut} /> : null}
    </div>
  );
}
