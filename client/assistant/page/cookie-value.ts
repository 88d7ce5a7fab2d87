/**
 * The value of cookie `name` from what the user pasted: the bare value, the
 * cookie with its name, or a whole Set-Cookie line ("d2lSessionVal=abc; Path=/").
 */
export function cleanCookieValue(pasted: string, name: string): string {
  let text = pasted.trim();
  if (text.endsWith(';')) text = text.slice(0, -1).trim();
  const escaped = name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const named = new RegExp(`${escaped}\\s*=\\s*([^;\\s]+)`).exec(text);
  if (named) return named[1] ?? '';
  if (text.includes('=')) return text.slice(text.lastIndexOf('=') + 1).trim();
  return text;
}

export function platformCookie(session: string, secure: string): string {
  return secure === '' ? `d2lSessionVal=${session}` : `d2lSessionVal=${session}; d2lSecureSessionVal=${secure}`;
}
