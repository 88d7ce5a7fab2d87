import { useEffect } from 'react';
import { SignedOutPage, useSession } from '../core/session';
import { clearReloadGuard } from '../core/shell/chunk-guard';
import { ConnectionCheckPage } from '../core/shell/connection-check-page';
import { PageShell } from '../core/shell/page-shell';
import { NATIVE_CHECK, windowTitle } from '../core/shell/route';
import { useRoute } from '../core/shell/use-route';
import { VersionFooter } from '../core/shell/version-footer';
import { PAGES } from './page-table';

/** Route → connection check, the signed-out page, or the shell with the page. */
export function AppRoot() {
  const route = useRoute();
  const { session, signOut } = useSession();

  useEffect(() => {
    clearReloadGuard();
  }, []);

  useEffect(() => {
    document.title = windowTitle(route);
  }, [route]);

  if (route === NATIVE_CHECK) return <ConnectionCheckPage />;
  if (!session) {
    return (
      <>
        <SignedOutPage />
        <VersionFooter fixed />
      </>
    );
  }
  const Page = PAGES[route];
  // Console access is checked against the service once the request helper exists; until then it stays hidden.
  return (
    <PageShell page={route} user={session.user} onSignOut={signOut} consoleAccess={false}>
      <Page />
    </PageShell>
  );
}
