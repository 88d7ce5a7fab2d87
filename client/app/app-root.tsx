import { useEffect } from 'react';
import { connectLive } from '../core/live';
import { useSession } from '../core/session';
import {
  clearReloadGuard,
  ConnectionCheckPage,
  lazyPage,
  NATIVE_CHECK,
  SignInPage,
  useRoute,
  VersionFooter,
  windowTitle,
  type NavBadgeSource,
  type PageList,
} from '../core/shell';
import { appPages } from './pages';

/** The signed-in shell, loaded on demand (see signed-in-root.tsx). */
export const SignedInRoot = lazyPage(() => import('./signed-in-root'));

/** Route → connection check, the sign-in page, or the signed-in shell with the page. */
export function AppRoot({ pages = appPages, badges }: { pages?: PageList; badges?: readonly NavBadgeSource[] }) {
  const route = useRoute(pages);
  const { user, token, isAuthenticated, logout } = useSession();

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

  // Someone about to sign in gets the shell's module while typing.
  const signedOut = route !== NATIVE_CHECK && (!isAuthenticated || !user);
  useEffect(() => {
    if (!signedOut) return undefined;
    const load = () => void SignedInRoot.preload();
    document.addEventListener('input', load, { once: true });
    return () => document.removeEventListener('input', load);
  }, [signedOut]);

  if (route === NATIVE_CHECK) return <ConnectionCheckPage home={pages.home.id} />;
  if (!isAuthenticated || !user) {
    return (
      <>
        <SignInPage />
        <VersionFooter fixed />
      </>
    );
  }
  return (
    <SignedInRoot
      pages={pages}
      page={pages.byId(route) ?? pages.home}
      user={user}
      onSignOut={() => void logout()}
      badges={badges}
    />
  );
}
