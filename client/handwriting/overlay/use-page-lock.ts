import { useEffect, type RefObject } from 'react';

/** Marks the document while the overlay is open; the stylesheet turns text selection off under it. */
export const PAGE_LOCK_CLASS = 'qv-ink-open';

const preventDefault = (event: Event) => event.preventDefault();

/**
 * While mounted: the page's text selection is cleared and selecting is off, the context menu
 * stays closed, and pinch zoom (ctrl + wheel, WebKit gestures) over the overlay is ignored.
 * All of it is undone on unmount.
 */
export function usePageLock(overlay: RefObject<HTMLElement | null>) {
  useEffect(() => {
    const root = document.documentElement;
    window.getSelection()?.removeAllRanges();
    root.classList.add(PAGE_LOCK_CLASS);
    document.addEventListener('contextmenu', preventDefault);
    const element = overlay.current;
    const onWheel = (event: WheelEvent) => {
      if (event.ctrlKey) event.preventDefault();
    };
    element?.addEventListener('wheel', onWheel, { passive: false });
    element?.addEventListener('gesturestart', preventDefault);
    return () => {
      root.classList.remove(PAGE_LOCK_CLASS);
      document.removeEventListener('contextmenu', preventDefault);
      element?.removeEventListener('wheel', onWheel);
      element?.removeEventListener('gesturestart', preventDefault);
    };
  }, [overlay]);
}
