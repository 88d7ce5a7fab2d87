// The document an interactive widget runs in. The widget's HTML comes from the
// service: it is cut to a bounded length and gets a content policy of its own
// (no network, nothing but inline code, styles and data images and fonts). The
// frame loads the host's widget page, which carries that policy as its own
// header, and writes this document over itself: the widget never runs under
// the page's policy, so it never needs, nor sees, the page's script nonce.
import { WIDGET_MAX_CHARS } from './figure-model';

/** The host's page a widget frame loads (mirrored by the e2e static server). */
export const WIDGET_FRAME_PATH = '/lesson-widget';

/** The widget's policy: the header of the host's widget page, and the frame's own rule. */
export const WIDGET_POLICY =
  "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; " +
  "img-src data:; font-src data:; base-uri 'none'; form-action 'none'";

/** The widget's document as text, or null when the HTML holds no markup at all. */
export function widgetDocument(html: string): string | null {
  const source = html.slice(0, WIDGET_MAX_CHARS);
  if (!source.includes('<')) return null;
  const doc = new DOMParser().parseFromString(source, 'text/html');
  // A nonce from the service's markup means nothing here: the frame has none to match.
  for (const script of doc.querySelectorAll('script')) script.removeAttribute('nonce');
  const policy = doc.createElement('meta');
  policy.setAttribute('http-equiv', 'Content-Security-Policy');
  policy.setAttribute('content', WIDGET_POLICY);
  doc.head.prepend(policy);
  return `<!doctype html>${doc.documentElement.outerHTML}`;
}

/** The frame height: `altura` kept within [200, 640]. */
export const widgetHeight = (height: number): number => Math.min(640, Math.max(200, height));
