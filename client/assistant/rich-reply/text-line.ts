// What one text line of a reply is drawn as. The first form that matches wins.
import { parseInline, type InlinePiece } from './inline';
import { readNumber, skipSpaces, isSpace } from './scan';
import { memoizeByText } from './text-cache';

export interface Stat {
  symbol: string;
  code: string;
  value: string;
}

export type TextLine =
  | { kind: 'empty' }
  | { kind: 'hidden' }
  | { kind: 'rule' }
  | { kind: 'heading'; level: number; pieces: InlinePiece[] }
  | { kind: 'kicker'; symbol: string; text: string }
  | { kind: 'progress'; label: string; current: number; maximum: number; percent: number }
  | { kind: 'stats'; stats: Stat[] }
  | { kind: 'event'; time: string; type: string; detail: string | null }
  | { kind: 'points'; points: number; reason: string }
  | { kind: 'indented'; pieces: InlinePiece[] }
  | { kind: 'plain'; pieces: InlinePiece[] };

const ID_LINE = /^ID:\s*[0-9a-f]{6,}$/i;
const RULE = /^[═─—=_-]{6,}$/;
// With the s flag "." takes every character, so a tail such as (.*)$ always
// reaches the end at the first try and never backtracks.
const HEADING = /^(#{1,4})\s+(.+)$/s;
const STAT = /(\S{1,3}?)\s*([A-Z]{2,4}):\s*`(-?\d+(?:\.\d+)?)`/gu;
const EVENT = /^\[([^\]]{4,20})\]\s*([A-Z_]+\.[A-Z_]+)(?:\s*—\s*(.*))?$/s;
const POINTS = /^([+-]\d+)\s*EXP\s*—\s*(.+)$/s;
const BULLET = /^[-•]\s/;

const MAX_SYMBOL_CHARS = 3;

/** "⚔️ *Missões* ⚔️": a symbol of one to three characters, a text between asterisks, the same symbol. */
function kicker(line: string): TextLine | null {
  let symbolEnd = 0;
  for (let chars = 0; symbolEnd < line.length && !isSpace(line[symbolEnd]) && line[symbolEnd] !== '*'; chars += 1) {
    if (chars === MAX_SYMBOL_CHARS) return null;
    symbolEnd += (line.codePointAt(symbolEnd) ?? 0) > 0xffff ? 2 : 1;
  }
  if (symbolEnd === 0) return null;
  const open = skipSpaces(line, symbolEnd);
  if (line[open] !== '*') return null;
  const close = line.indexOf('*', open + 1);
  if (close <= open + 1) return null;
  const symbol = line.slice(0, symbolEnd);
  if (line.slice(skipSpaces(line, close + 1)) !== symbol) return null;
  return { kind: 'kicker', symbol, text: line.slice(open + 1, close) };
}

/** What follows the label of a progress line: `█████░░░░░` 1200/2400 (50%). */
function progressValues(line: string, from: number): { current: number; maximum: number; percent: number } | null {
  let at = skipSpaces(line, from);
  if (line[at] !== '`') return null;
  const barStart = at + 1;
  at = barStart;
  while (line[at] === '█' || line[at] === '░') at += 1;
  if (at === barStart || line[at] !== '`') return null;
  const current = readNumber(line, skipSpaces(line, at + 1));
  if (!current) return null;
  at = skipSpaces(line, current.end);
  if (line[at] !== '/') return null;
  const maximum = readNumber(line, skipSpaces(line, at + 1));
  if (!maximum) return null;
  at = skipSpaces(line, maximum.end);
  if (line[at] !== '(') return null;
  const percent = readNumber(line, skipSpaces(line, at + 1));
  if (!percent) return null;
  at = skipSpaces(line, percent.end);
  if (line[at] !== '%' || line[at + 1] !== ')' || at + 2 !== line.length) return null;
  return { current: current.value, maximum: maximum.value, percent: percent.value };
}

function progress(line: string): TextLine | null {
  // The label ends at the first colon the bar follows; no colon is read twice.
  for (let colon = line.indexOf(':'); colon >= 0; colon = line.indexOf(':', colon + 1)) {
    const values = progressValues(line, colon + 1);
    if (!values) continue;
    const label = line.slice(0, colon).trim();
    if (label !== '') return { kind: 'progress', label, ...values };
  }
  return null;
}

function stats(line: string): TextLine | null {
  const found = Array.from(line.matchAll(STAT), (match) => ({
    symbol: match[1] as string,
    code: match[2] as string,
    value: match[3] as string,
  }));
  return found.length >= 2 ? { kind: 'stats', stats: found } : null;
}

function heading(line: string): TextLine | null {
  const match = HEADING.exec(line);
  if (!match) return null;
  const text = (match[2] as string).replace(/:$/, '').trimEnd();
  return { kind: 'heading', level: (match[1] as string).length, pieces: parseInline(text) };
}

function event(line: string): TextLine | null {
  const match = EVENT.exec(line);
  if (!match) return null;
  return { kind: 'event', time: match[1] as string, type: match[2] as string, detail: match[3] || null };
}

function points(line: string): TextLine | null {
  const match = POINTS.exec(line);
  // "-0" is zero, and zero is a gain.
  return match ? { kind: 'points', points: Number(match[1]) || 0, reason: match[2] as string } : null;
}

/** Classifies one text line; lines repeat while a reply streams in, so results are remembered. */
export const classifyLine = memoizeByText((raw): TextLine => {
  const line = raw.trim();
  if (line === '') return { kind: 'empty' };
  if (ID_LINE.test(line)) return { kind: 'hidden' };
  if (RULE.test(line)) return { kind: 'rule' };
  const drawn = heading(line) ?? kicker(line) ?? progress(line) ?? stats(line) ?? event(line) ?? points(line);
  if (drawn) return drawn;
  if (BULLET.test(line)) return { kind: 'indented', pieces: parseInline(line) };
  return { kind: 'plain', pieces: parseInline(line) };
});
