// The inline marks of lesson prose: [label](address) links, **strong**,
// *emphasis* and `code`. Anything else, markup included, stays plain text.

export type InlinePiece =
  | { kind: 'plain'; text: string }
  | { kind: 'strong'; text: string }
  | { kind: 'emphasis'; text: string }
  | { kind: 'code'; text: string }
  | { kind: 'link'; text: string; href: string };

/** Index of the next `ch` at or after each position (text.length when none), built from the right. */
function nextTable(text: string, ch: string): Int32Array {
  const table = new Int32Array(text.length + 1);
  let next = text.length;
  table[text.length] = next;
  for (let i = text.length - 1; i >= 0; i--) {
    if (text[i] === ch) next = i;
    table[i] = next;
  }
  return table;
}

/** Tables built on first use: most prose has no brackets or backquotes at all. */
class NextIndex {
  private readonly tables = new Map<string, Int32Array>();

  constructor(private readonly text: string) {}

  of(ch: string, from: number): number {
    let table = this.tables.get(ch);
    if (!table) {
      table = nextTable(this.text, ch);
      this.tables.set(ch, table);
    }
    return table[Math.min(from, this.text.length)] ?? this.text.length;
  }
}

/**
 * Whether an address may become a link: an absolute http(s) address, a path
 * starting with one "/", or a fragment.
 */
export function isLinkAddress(address: string): boolean {
  if (address.startsWith('#')) return true;
  if (address.startsWith('/')) return !address.startsWith('//');
  const lower = address.toLowerCase();
  if (!lower.startsWith('http://') && !lower.startsWith('https://')) return false;
  try {
    new URL(address);
    return true;
  } catch {
    return false;
  }
}

interface Token {
  piece: InlinePiece;
  end: number;
}

/** The address of a link starting at `from` (just after "("): no spaces, one level of parentheses. */
function addressEnd(text: string, from: number): number {
  let depth = 0;
  for (let at = from; at < text.length; at++) {
    const ch = text[at];
    if (ch === undefined || /\s/.test(ch)) return -1;
    if (ch === '(') {
      if (depth === 1) return -1;
      depth = 1;
    } else if (ch === ')') {
      if (depth === 0) return at;
      depth = 0;
    }
  }
  return -1;
}

function linkAt(text: string, at: number, next: NextIndex): Token | null {
  const close = next.of(']', at + 1);
  if (close >= text.length || next.of('\n', at + 1) < close || text[close + 1] !== '(') return null;
  const end = addressEnd(text, close + 2);
  if (end < 0) return null;
  const label = text.slice(at + 1, close);
  const href = text.slice(close + 2, end);
  const piece: InlinePiece = isLinkAddress(href) ? { kind: 'link', text: label, href } : { kind: 'plain', text: label };
  return { piece, end: end + 1 };
}

/** Text between `mark` at `at` and the next `mark`, not empty and without the mark's character. */
function enclosedAt(text: string, at: number, mark: string, next: NextIndex): { inner: string; end: number } | null {
  if (!text.startsWith(mark, at)) return null;
  const innerStart = at + mark.length;
  const closeAt = next.of(mark.charAt(0), innerStart);
  if (closeAt === innerStart || closeAt >= text.length || !text.startsWith(mark, closeAt)) return null;
  return { inner: text.slice(innerStart, closeAt), end: closeAt + mark.length };
}

function tokenAt(text: string, at: number, next: NextIndex): Token | null {
  switch (text[at]) {
    case '[':
      return linkAt(text, at, next);
    case '*': {
      const strong = enclosedAt(text, at, '**', next);
      if (strong) return { piece: { kind: 'strong', text: strong.inner }, end: strong.end };
      const emphasis = enclosedAt(text, at, '*', next);
      return emphasis ? { piece: { kind: 'emphasis', text: emphasis.inner }, end: emphasis.end } : null;
    }
    case '`': {
      const code = enclosedAt(text, at, '`', next);
      return code ? { piece: { kind: 'code', text: code.inner }, end: code.end } : null;
    }
    default:
      return null;
  }
}

/** Splits prose into plain and marked pieces, scanning left to right. */
export function inlinePieces(text: string): InlinePiece[] {
  const pieces: InlinePiece[] = [];
  const next = new NextIndex(text);
  let plainStart = 0;
  let at = 0;
  while (at < text.length) {
    const token = tokenAt(text, at, next);
    if (!token) {
      at++;
      continue;
    }
    if (at > plainStart) pieces.push({ kind: 'plain', text: text.slice(plainStart, at) });
    pieces.push(token.piece);
    at = token.end;
    plainStart = at;
  }
  if (plainStart < text.length) pieces.push({ kind: 'plain', text: text.slice(plainStart) });
  return pieces;
}
