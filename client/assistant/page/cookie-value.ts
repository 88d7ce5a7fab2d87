/**
 * The value of cookie `name` from what the user pasted: the bare value, the
 * cookie with its name, or a whole Set-Cookie line ("d2lSessionVal=abc; Path=/").
 */
export function cleanCookieValue(pasted: string, name: string): string {
  // Read as "name=value" pairs split at ";": attributes such as "Path=/" never
  // give the value, and a cookie whose name merely ends like `name` is not it.
  const parts = pasted
    .split(';')
    .map((part) => part.trim())
    .filter((part) => part !== '');
  for (const part of parts) {
    const equals = part.indexOf('=');
    if (equals > 0 && part.slice(0, equals).trim() === name) return part.slice(equals + 1).trim();
  }
  const first = parts[0] ?? '';
  return first.includes('=') ? first.slice(first.indexOf('=') + 1).trim() : first;
}

export function platformCookie(session: string, secure: string): string {
  return secure === '' ? `d2lSessionVal=${session}` : `d2lSessionVal=${session}; d2lSecureSessionVal=${secure}`;
}
