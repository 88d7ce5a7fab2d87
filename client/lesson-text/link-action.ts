// What a click on a lesson link does. Lesson text comes from the service, so a
// link may open an https page in the system browser or show a page of the
// app, and nothing else.

export type LinkAction = { kind: 'external'; url: string } | { kind: 'route'; fragment: string } | { kind: 'none' };

export function linkAction(href: string): LinkAction {
  if (/^#\/[^\s]/.test(href)) return { kind: 'route', fragment: href.slice(1) };
  if (!/^https:\/\//i.test(href)) return { kind: 'none' };
  try {
    const url = new URL(href);
    return url.protocol === 'https:' ? { kind: 'external', url: url.href } : { kind: 'none' };
  } catch {
    return { kind: 'none' };
  }
}
