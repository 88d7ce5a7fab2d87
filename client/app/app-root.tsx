import { useEffect } from 'react';
import { connectLive } from '../core/live';
import { ToastProvider } from '../core/services';
import { useSession } from '../core/session';
import {
  AssistantHandoffContext,
  clearReloadGuard,
  ConnectionCheckPage,
  NATIVE_CHECK,
  PageShell,
  SignInPage,
  useRoute,
  VersionFooter,
  windowTitle,
  type NavBadgeSource,
  type PageList,
} from '../core/shell';
import { FocusChip, HuntProvider } from '../game';
import { appBadges } from './nav-badges';
import { appPages } from './pages';
import { useAssistantHandoffState } from './use-assistant-handoff';
import { useConsoleAccess } from './use-console-access';

/** Route → connection check, the sign-in page, or the shell with the page. */
export function AppRoot({
  pages = appPages,
  badges = appBadges,
}: {
  pages?: PageList;
  badges?: readonly NavBadgeSource[];
}) {
  const route = useRoute(pages);
  const { user, token, isAuthenticated, logout } = useSession();
  const consoleAccess = useConsoleAccess(isAuthenticated ? (user?.user_id ?? null) : null);
  const handoff = useAssistantHandoffState();

  useEffect(() => {
    clearReloadGuard();
  }, []);

  useEffect(() => {
    document.title = windowTitle(route, pages);
  }, [route, pages]);

  // Each change of who is signed in opens, replaces or closes the events stream.
  useEffect(() => {
    connectLive();
  }, [isAuthenticated, token]);

  if (route === NATIVE_CHECK) return <ConnectionCheckPage home={pages.home.id} />;
  if (!isAuthenticated || !user) {
    return (
      <>
        <SignInPage />
        <VersionFooter fixed />
      </>
    );
  }
  const page = pages.byId(route) ?? pages.home;
  const Page = page.component;
  return (
    <AssistantHandoffContext.Provider value={handoff}>
      <ToastProvider>
        <HuntProvider>
          <PageShell
            pages={pages}
            page={page}
            user={user}
            onSignOut={() => void logout()}
            consoleAccess={consoleAccess}
            badges={badges}
            headerChip={<FocusChip />}
          >
            <Page />
          </PageShell>
        </HuntProvider>
      </ToastProvider>
    </AssistantHandoffContext.Provider>
  );
}
