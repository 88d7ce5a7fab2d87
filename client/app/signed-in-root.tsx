// The signed-in window: the shell around the page, with what only a signed-in
// user has (toasts, focus sessions, navigation badges, the console's check).
// A chunk of its own: a signed-out start draws the sign-in page without it,
// and boot loads it beside the session restore when a user is noted.
import { Suspense } from 'react';
import { ToastProvider } from '../core/services';
import { useSession, type SessionUser } from '../core/session';
import { AssistantHandoffContext, PageShell, type NavBadgeSource, type PageEntry, type PageList } from '../core/shell';
import { FocusChip, HuntProvider } from '../game';
import { FirstRunDialog } from '../study';
import { appBadges } from './nav-badges';
import { useAssistantHandoffState } from './use-assistant-handoff';
import { useConsoleAccess } from './use-console-access';
import { useFirstRun } from './use-first-run';

export interface SignedInRootProps {
  pages: PageList;
  page: PageEntry;
  user: SessionUser;
  onSignOut(): void;
  /** The navigation's badges; the app's own when absent. */
  badges?: readonly NavBadgeSource[];
}

export default function SignedInRoot({ pages, page, user, onSignOut, badges = appBadges }: SignedInRootProps) {
  const consoleAccess = useConsoleAccess(user.user_id);
  const handoff = useAssistantHandoffState();
  const { isNewSignup, ackNewSignup } = useSession();
  const firstRun = useFirstRun(user.user_id, isNewSignup, ackNewSignup);
  const Page = page.component;
  return (
    <AssistantHandoffContext.Provider value={handoff}>
      <ToastProvider>
        <HuntProvider>
          <PageShell
            pages={pages}
            page={page}
            user={user}
            onSignOut={onSignOut}
            consoleAccess={consoleAccess}
            badges={badges}
            headerChip={<FocusChip />}
          >
            <Page />
          </PageShell>
          {firstRun.open ? (
            <Suspense fallback={null}>
              <FirstRunDialog onClose={firstRun.close} />
            </Suspense>
          ) : null}
        </HuntProvider>
      </ToastProvider>
    </AssistantHandoffContext.Provider>
  );
}
