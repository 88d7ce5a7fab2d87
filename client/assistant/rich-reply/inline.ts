// Light inline formatting inside a text line: **bold**, *bold*, `code` and bare
// web links. Everything else, markup included, stays literal text.

export type InlinePiece =
  | { type: 'text'; text: string }
  | { type: 'bold'; text: string }
  | { type: 'code'; text: string }
  | { type: 'link'; href: string; display: string };

interface Token {
  piece: InlinePiece;
  end: number;
}

const LINK_DISPLAY_MAX = 42;
const LINK_DISPLAY_CUT = 40;

/** The text between `open` at `from` and the next `close`, when that text is not empty and has no `close`. */
function enclosed(text: string, from: number, open: string, close: string): { inner: string; end: number } | null {
  if (!text.startsWith(open, from)) return null;
  const innerStart = from + open.length;
  const closeAt = text.indexOf(close[0] as string, innerStart);
  if (closeAt <= innerStart || !text.startsWith(close, closeAt)) return null;
  return { inner: text.slice(innerStart, closeAt), end: closeAt + close.length };
}

const LINK_END = /[\s<>)"'\]]/g;

/** Where a bare address starting at `from` ends. */
function linkEnd(text: string, from: number): number {
  LINK_END.lastIndex = from;
  return LINK_END.exec(text)?.index ?? text.length;
}

/** How a link reads: host and path ("example.org/docs"), cut to 40 characters and "…" when long. */
export function linkDisplay(url: URL): string {
  const full = url.pathname === '/' ? url.hostname : url.hostname + url.pathname;
  const chars = Array.from(full);
  return chars.length > LINK_DISPLAY_MAX ? `${chars.slice(0, LINK_DISPLAY_CUT).join('')}…` : full;
}

function webLink(text: string, from: number): Token | null {
  const scheme = text.startsWith('https://', from) ? 8 : text.startsWith('http://', from) ? 7 : 0;
  if (scheme === 0) return null;
  const end = linkEnd(text, from + scheme);
  if (end === from + scheme) return null;
  const raw = text.slice(from, end);
  let url: URL;
  try {
    url = new URL(raw);
  } catch {
    // An address the browser cannot read is shown as it was written.
    return { piece: { type: 'text', text: raw }, end };
  }
  return { piece: { type: 'link', href: url.href, display: linkDisplay(url) }, end };
}

function tokenAt(text: string, at: number): Token | null {
  switch (text[at]) {
    case '*': {
      const strong = enclosed(text, at, '**', '**') ?? enclosed(text, at, '*', '*');
      return strong ? { piece: { type: 'bold', text: strong.inner }, end: strong.end } : null;
    }
    case '`': {
      const code = enclosed(text, at, '`', '`');
      return code ? { piece: { type: 'code', text: code.inner }, end: code.end } : null;
    }
    case 'h':
      return webLink(text, at);
    default:
      return null;
  }
}

/** Splits a line into pieces, taking the earliest form each time (at one place, in the order listed above). */
export function parseInline(text: string): InlinePiece[] {
  const pieces: InlinePiece[] = [];
  let plainStart = 0;
  let at = 0;
  while (at < text.length) {
    const token = tokenAt(text, at);
    if (!token) {
      at += 1;
      continue;
    }
    if (plainStart < at) pieces.push({ type: 'text', text: text.slice(plainStart, at) });
    pieces.push(token.piece);
    at = token.end;
    plainStart = at;
  }
  if (plainStart < text.length) pieces.push({ type: 'text', text: text.slice(plainStart) });
  return pieces;
}
