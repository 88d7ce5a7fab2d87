// Small forward/backward scanners for the line forms. They look at each
// character a bounded number of times, so no input can make them slow.

export function isSpace(char: string | undefined): boolean {
  return char === ' ' || char === '\t' || char === '\r' || char === '\u00a0';
}

export function isDigit(char: string | undefined): boolean {
  return char !== undefined && char >= '0' && char <= '9';
}

/** The index of the first non-space character at or after `from`. */
export function skipSpaces(text: string, from: number): number {
  let at = from;
  while (isSpace(text[at])) at += 1;
  return at;
}

/** The index just after the last non-space character before `end`. */
export function skipSpacesBack(text: string, end: number): number {
  let at = end;
  while (at > 0 && isSpace(text[at - 1])) at -= 1;
  return at;
}

/** The index of the first character at or after `from` that is not a digit. */
export function skipDigits(text: string, from: number): number {
  let at = from;
  while (isDigit(text[at])) at += 1;
  return at;
}

/**
 * Reads a number written with digits and an optional decimal point ("1200",
 * "3.5") at `from`; `end` is where it stops.
 */
export function readNumber(text: string, from: number): { value: number; end: number } | null {
  const whole = skipDigits(text, from);
  if (whole === from) return null;
  let end = whole;
  if (text[whole] === '.' && isDigit(text[whole + 1])) end = skipDigits(text, whole + 1);
  return { value: Number(text.slice(from, end)), end };
}
