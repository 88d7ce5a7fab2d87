import { useEffect } from 'react';
import { connectLive } from '../core/live';
import { SignInPage, useSession } from '../core/session';
import { clearReloadGuard } from '../core/shell/chunk-guard';
import { ConnectionCheckPage } from '../core/shell/connection-check-page';
import { PageShell } from '../core/shell/page-shell';
import { NATIVE_CHECK, windowTitle } from '../core/shell/route';
import { useRoute } from '../core/shell/use-route';
import { VersionFooter } from '../core/shell/version-footer';
import { PAGES } from './page-table';
import { useConsoleAccess } from './use-console-access';

/** Route → connection check, the sign-in page, or the shell with the page. */
export function AppRoot() {
  const route = useRoute();
  const { user, token, isAuthenticated, logout } = useSession();
  const consoleAccess = useConsoleAccess(isAuthenticated ? (user?.user_id ?? null) : null);

  useEffect(() => {
    clearReloadGuard();
  }, []);

  useEffect(() => {
    document.title = windowTitle(route);
  }, [route]);

  // Each change of who is signed in opens, replaces or closes the events stream.
  useEffect(() => {
    connectLive();
  }, [isAuthenticated, token]);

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
  return (
    <PageShell page={route} user={user} onSignOut={() => void logout()} consoleAccess={consoleAccess}>
      <Page />
    </PageShell>
  );
}
