import { lazy, StrictMode, Suspense } from 'react';
import { createRoot } from 'react-dom/client';
import { setSessionSource } from '../core/api';
import { errorMessage, reportError } from '../core/base';
import { isFocusWindow, onWindowFocusChange } from '../core/host';
import { installLiveTriggers, liveClient } from '../core/live';
import { currentToken, currentUserId, SessionProvider, storageUserId } from '../core/session';
import {
  currentRoute,
  ErrorBanner,
  installLinkCapture,
  openExternal,
  preloadPage,
  RestoringScreen,
  wireWindowFocus,
  type PageList,
} from '../core/shell';
import { AppRoot, SignedInRoot } from './app-root';
import { appPages } from './pages';

// A chunk of its own: the main window never loads the focus window's page.
const FocusWidget = lazy(() => import('./focus-widget'));

export const BOOT_FAILED = 'Não foi possível iniciar o app: ';

/**
 * A returning user (one noted from the last session) most likely starts
 * signed in: the signed-in shell and the page the location names load
 * alongside the session restore, so the shell draws the page at once. A
 * signed-out start loads nothing more than the sign-in page needs.
 */
export function preloadStartPage(
  pages: PageList,
  returningUser: boolean,
  shell: { preload(): Promise<void> } = SignedInRoot,
): Promise<void> | null {
  if (!returningUser) return null;
  const page = pages.byId(currentRoute(pages));
  if (!page) return null;
  return Promise.all([shell.preload(), preloadPage(page.component)]).then(() => undefined);
}

function showBootFailure(root: HTMLElement, error: unknown): void {
  root.textContent = BOOT_FAILED + errorMessage(error);
  root.setAttribute('role', 'alert');
}

/** Starts the interface in `root`: the focus widget in the focus window, otherwise the app. */
export function boot(root: HTMLElement | null): void {
  const target = root ?? document.body;
  try {
    if (!root) throw new Error('elemento "root" ausente');
    const onUncaughtError = (error: unknown) => showBootFailure(root, error);

    if (isFocusWindow()) {
      // Set before the page loads, so the window never shows an opaque background.
      document.documentElement.classList.add('focus-widget-window');
      createRoot(root, { onUncaughtError }).render(
        <Suspense fallback={null}>
          <FocusWidget />
        </Suspense>,
      );
      return;
    }

    void preloadStartPage(appPages, storageUserId() !== null);
    // The request helper and the events stream speak for this window's session.
    setSessionSource({ token: currentToken, userId: currentUserId });
    wireWindowFocus(onWindowFocusChange);
    installLiveTriggers(liveClient);
    installLinkCapture(document, { open: openExternal, report: reportError });

    createRoot(root, { onUncaughtError }).render(
      <StrictMode>
        <ErrorBanner />
        <SessionProvider fallback={<RestoringScreen />}>
          <AppRoot />
        </SessionProvider>
      </StrictMode>,
    );
  } catch (error) {
    showBootFailure(target, error);
  }
}
