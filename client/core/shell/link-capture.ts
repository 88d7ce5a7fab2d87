export interface LinkCaptureDeps {
  open: (url: string) => Promise<void>;
  report: (error: unknown) => void;
}

/**
 * Sends clicks on https links to other origins to the system browser instead of
 * navigating the app's window. Every other link behaves normally.
 */
export function installLinkCapture(doc: Document, { open, report }: LinkCaptureDeps): () => void {
  const onClick = (event: MouseEvent) => {
    const target = event.target;
    if (!(target instanceof Element)) return;
    const anchor = target.closest('a[href]');
    if (!anchor || anchor.hasAttribute('download')) return;
    const here = doc.defaultView?.location;
    if (!here) return;
    let url: URL;
    try {
      url = new URL(anchor.getAttribute('href') ?? '', here.href);
    } catch {
      return;
    }
    if (url.protocol !== 'https:' || url.origin === here.origin) return;
    event.preventDefault();
    open(url.href).catch(report);
  };
  doc.addEventListener('click', onClick, true);
  return () => doc.removeEventListener('click', onClick, true);
}
