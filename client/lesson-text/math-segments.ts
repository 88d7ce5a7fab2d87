// Cuts prose with TeX into prose and math segments: first the delimited forms
// ($$…$$, \[…\], \(…\), $…$), then bare commands such as \frac or \alpha
// written straight into the prose. Every search moves forward only, so a text
// full of unclosed delimiters is read in linear time.

export type TextSegment = { kind: 'texto'; value: string } | { kind: 'math'; display: boolean; value: string };

/** The commands that start math when written bare in prose. */
const BARE_COMMANDS = new Set([
  'frac', 'dfrac', 'tfrac', 'sqrt', 'log', 'ln', 'lim', 'sum', 'int', 'cdot', 'times', 'div', 'pm', 'mp',
  'leq', 'geq', 'neq', 'approx', 'equiv', 'infty', 'alpha', 'beta', 'gamma', 'theta', 'lambda', 'mu',
  'sigma', 'pi', 'Delta', 'Omega', 'left', 'right', 'text', 'mathrm', 'mathbb', 'exp', 'sin', 'cos', 'tan',
  'to', 'rightarrow', 'partial', 'nabla',
]); // prettier-ignore

/** At most this many bare commands start math in one prose segment. */
export const BARE_COMMANDS_PER_SEGMENT = 30;

/** Characters a bare command's math takes outside braces. */
const MATH_CHARS = new Set([..."0123456789 \t+-*/^_()[]=<>|!'`"]);
/** Characters given back from the end of a bare command's math. */
const TRAILING = new Set([...'+-*/=<>,']);

/** First index of `needle` at or after a position; positions asked for only grow, so the text is scanned once. */
class ForwardFinder {
  private from = -1;
  private at = -1;

  constructor(
    private readonly text: string,
    private readonly needle: string,
  ) {}

  find(from: number): number {
    if (this.from >= 0 && from >= this.from && (this.at < 0 || from <= this.at)) return this.at;
    this.from = from;
    this.at = this.text.indexOf(this.needle, from);
    return this.at;
  }
}

interface Match {
  start: number;
  end: number;
  inner: string;
  display: boolean;
}

/** One delimited form: where its next match starts, found once per position passed. */
class DelimitedForm {
  private readonly opens: ForwardFinder;
  private readonly closes: ForwardFinder;
  private readonly breaks: ForwardFinder | null;
  private match: Match | null = null;
  private dead = false;

  constructor(
    private readonly text: string,
    private readonly open: string,
    private readonly close: string,
    private readonly display: boolean,
    /** Single dollars: one line, no dollar inside, not empty. */
    private readonly oneLine: boolean,
  ) {
    this.opens = new ForwardFinder(text, open);
    this.closes = new ForwardFinder(text, close);
    this.breaks = oneLine ? new ForwardFinder(text, '\n') : null;
  }

  /** The first match starting at or after `from`, or null. */
  next(from: number): Match | null {
    if (this.dead) return null;
    if (this.match && this.match.start >= from) return this.match;
    let search = from;
    for (;;) {
      const start = this.opens.find(search);
      if (start < 0) break;
      const innerStart = start + this.open.length;
      const closeAt = this.closes.find(innerStart);
      // No closer after this opener means none after any later opener either.
      if (closeAt < 0) break;
      if (this.oneLine) {
        const lineBreak = this.breaks ? this.breaks.find(innerStart) : -1;
        if (closeAt === innerStart || (lineBreak >= 0 && lineBreak < closeAt)) {
          search = start + 1;
          continue;
        }
      }
      this.match = {
        start,
        end: closeAt + this.close.length,
        inner: this.text.slice(innerStart, closeAt),
        display: this.display,
      };
      return this.match;
    }
    this.dead = true;
    this.match = null;
    return null;
  }
}

const isAsciiLetter = (ch: string | undefined) =>
  ch !== undefined && ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'));
const isDigit = (ch: string | undefined) => ch !== undefined && ch >= '0' && ch <= '9';

/** The ASCII letters starting at `at`, as an end index. */
function lettersEnd(text: string, at: number, limit: number): number {
  let end = at;
  while (end < limit && isAsciiLetter(text[end])) end++;
  return end;
}

/** Where the math starting with a bare command at `start` ends (before giving back the tail). */
function bareMathEnd(text: string, start: number): number {
  const limit = text.length;
  let at = start;
  let depth = 0;
  while (at < limit) {
    const ch = text.charAt(at);
    if (ch === '{') {
      depth++;
      at++;
    } else if (ch === '}') {
      // A stray closer is taken too and may leave the count below zero.
      depth--;
      at++;
    } else if (depth > 0) {
      at++;
    } else if (ch === '\\') {
      at = lettersEnd(text, at + 1, limit);
    } else if ((ch === ',' || ch === '.') && isDigit(text[at - 1]) && isDigit(text[at + 1])) {
      at++;
    } else if (MATH_CHARS.has(ch)) {
      at++;
    } else if (isAsciiLetter(ch)) {
      const end = lettersEnd(text, at, limit);
      if (end - at >= 2) break;
      at = end;
    } else {
      break;
    }
  }
  let end = at;
  while (end > start && (/\s/.test(text.charAt(end - 1)) || TRAILING.has(text.charAt(end - 1)))) end--;
  return end;
}

function pushProse(out: TextSegment[], value: string): void {
  if (value === '') return;
  const last = out[out.length - 1];
  if (last?.kind === 'texto') last.value += value;
  else out.push({ kind: 'texto', value });
}

/** Splits one prose segment at bare TeX commands. */
function splitBareCommands(prose: string, out: TextSegment[]): void {
  let taken = 0;
  let proseStart = 0;
  let at = prose.indexOf('\\');
  while (at >= 0 && taken < BARE_COMMANDS_PER_SEGMENT) {
    const nameEnd = lettersEnd(prose, at + 1, prose.length);
    if (nameEnd > at + 1 && BARE_COMMANDS.has(prose.slice(at + 1, nameEnd))) {
      const end = bareMathEnd(prose, at);
      const value = prose.slice(at, end).trim();
      taken++;
      pushProse(out, prose.slice(proseStart, at));
      out.push({ kind: 'math', display: false, value });
      proseStart = end;
      at = prose.indexOf('\\', Math.max(end, at + 1));
    } else {
      at = prose.indexOf('\\', Math.max(nameEnd, at + 1));
    }
  }
  pushProse(out, prose.slice(proseStart));
}

/** Prose and math segments of a text, in order. No text reads as empty. */
export function splitMath(text: string | null | undefined): TextSegment[] {
  const source = text ?? '';
  const out: TextSegment[] = [];
  // At one position the earlier form in this list wins.
  const forms = [
    new DelimitedForm(source, '$$', '$$', true, false),
    new DelimitedForm(source, '\\[', '\\]', true, false),
    new DelimitedForm(source, '\\(', '\\)', false, false),
    new DelimitedForm(source, '$', '$', false, true),
  ];
  let at = 0;
  while (at < source.length) {
    let best: Match | null = null;
    for (const form of forms) {
      const match = form.next(at);
      if (match && (!best || match.start < best.start)) best = match;
    }
    if (!best) break;
    splitBareCommands(source.slice(at, best.start), out);
    const value = best.inner.trim();
    if (value !== '') out.push({ kind: 'math', display: best.display, value });
    at = best.end;
  }
  splitBareCommands(source.slice(at), out);
  return out;
}
