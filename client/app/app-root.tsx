import { useEffect } from 'react';
import { SignInPage, useSession } from '../core/session';
import { clearReloadGuard } from '../core/shell/chunk-guard';
import { ConnectionCheckPage } from '../core/shell/connection-check-page';
import { PageShell } from '../core/shell/page-shell';
import { NATIVE_CHECK, windowTitle } from '../core/shell/route';
import { useRoute } from '../core/shell/use-route';
import { VersionFooter } from '../core/shell/version-footer';
import { PAGES } from './page-table';

/** Route → connection check, the sign-in page, or the shell with the page. */
export function AppRoot() {
  const route = useRoute();
  const { user, isAuthenticated, logout } = useSession();

  useEffect(() => {
    clearReloadGuard();
  }, []);

  useEffect(() => {
    document.title = windowTitle(route);
  }, [route]);

  if (route === NATIVE_CHECK) return <ConnectionCheckPage />;
  if (!isAuthenticated || !user) {
    return (
      <>
        <SignInPage />
        <VersionFooter fixed />
      </>
    );
  }
  const Page = PAGES[route];
  // Console access is checked against the service once the request helper exists; until then it stays hidden.
  return (
    <PageShell page={route} user={user} onSignOut={() => void logout()} consoleAccess={false}>
      <Page />
    </PageShell>
  );
}
