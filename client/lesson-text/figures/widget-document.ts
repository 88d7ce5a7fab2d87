// The document an interactive widget runs in. The widget's HTML comes from the
// service: it is cut to a bounded length, gets a content policy of its own
// (no network, nothing but inline code, styles and data images) and, because a
// frame without its own address inherits the page's policy, the page's script
// nonce on its scripts so they may run at all. The frame it is shown in is
// sandboxed without same-origin, so the nonce gives it nothing outside.
import { WIDGET_MAX_CHARS } from './figure-model';

export const WIDGET_POLICY =
  "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src data:; font-src data:";
/** The rule the frame itself is given. */
export const WIDGET_FRAME_POLICY =
  "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src data:";

/** The nonce of the page's own scripts, when it has one. */
export function pageScriptNonce(doc: Document): string {
  for (const script of doc.querySelectorAll<HTMLScriptElement>('script[nonce]')) {
    // Browsers hide the attribute once the page is read; the property keeps the value.
    const nonce = script.nonce || script.getAttribute('nonce') || '';
    if (nonce !== '') return nonce;
  }
  return '';
}

/** The widget's document as text, or null when the HTML holds no markup at all. */
export function widgetDocument(html: string, nonce: string): string | null {
  const source = html.slice(0, WIDGET_MAX_CHARS);
  if (!source.includes('<')) return null;
  const doc = new DOMParser().parseFromString(source, 'text/html');
  if (nonce !== '') for (const script of doc.querySelectorAll('script')) script.setAttribute('nonce', nonce);
  const policy = doc.createElement('meta');
  policy.setAttribute('http-equiv', 'Content-Security-Policy');
  policy.setAttribute('content', WIDGET_POLICY);
  doc.head.prepend(policy);
  return `<!doctype html>${doc.documentElement.outerHTML}`;
}

/** The frame height: `altura` kept within [200, 640]. */
export const widgetHeight = (height: number): number => Math.min(640, Math.max(200, height));
