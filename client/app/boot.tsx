import { lazy, StrictMode, Suspense } from 'react';
import { createRoot } from 'react-dom/client';
import { isFocusWindow, onWindowFocusChange } from '../core/host';
import { installLiveTriggers, liveClient } from '../core/live';
import { SessionProvider } from '../core/session';
import { wireWindowFocus } from '../core/shell/desktop-signals';
import { ErrorBanner } from '../core/shell/error-banner';
import { installLinkCapture } from '../core/shell/link-capture';
import { openExternal } from '../core/shell/open-external';
import { errorMessage, reportError } from '../core/shell/report-error';
import { AppRoot } from './app-root';

// A chunk of its own: the main window never loads the focus window's page.
const FocusWidget = lazy(() => import('./focus-widget'));

export const BOOT_FAILED = 'Não foi possível iniciar o app: ';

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

    wireWindowFocus(onWindowFocusChange);
    installLiveTriggers(liveClient);
    installLinkCapture(document, { open: openExternal, report: reportError });

    createRoot(root, { onUncaughtError }).render(
      <StrictMode>
        <ErrorBanner />
        <SessionProvider>
          <AppRoot />
        </SessionProvider>
      </StrictMode>,
    );
  } catch (error) {
    showBootFailure(target, error);
  }
}
