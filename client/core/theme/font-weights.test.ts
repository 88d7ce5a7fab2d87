// Every font weight the interface's CSS (and inline styles) asks for must be
// within the weights fonts.css ships, and fonts.css ships no weight nobody uses:
// a weight outside it would be drawn by the browser from the nearest one.
/// <reference types="node" />
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';

const CLIENT = join(import.meta.dirname, '..', '..');
const SKIPPED = new Set(['node_modules', 'dist', 'coverage']);

/** The client's stylesheets and components, tests left out. */
function sources(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    if (SKIPPED.has(entry.name)) return [];
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sources(path);
    return /\.(css|tsx)$/.test(entry.name) && !entry.name.includes('.test.') ? [path] : [];
  });
}
const KEYWORDS: Record<string, number> = { normal: 400, bold: 700 };

interface Use {
  where: string;
  weight: number;
}

/** The weights `text` asks for: CSS declarations, and `fontWeight` in inline styles. */
function weightsIn(text: string, file: string): Use[] {
  const uses: Use[] = [];
  const pattern = /font-weight\s*:\s*([a-z0-9]+)|fontWeight\s*:\s*['"]?([a-z0-9]+)/g;
  for (const match of text.matchAll(pattern)) {
    const value = (match[1] ?? match[2]) as string;
    const weight = KEYWORDS[value] ?? Number(value);
    // Relative and inherited weights (bolder, inherit) follow their parent's.
    if (!Number.isFinite(weight)) continue;
    const line = text.slice(0, match.index).split('\n').length;
    uses.push({ where: `${file}:${line}`, weight });
  }
  return uses;
}

/** The weight ranges of the interface typeface's @font-face rules. */
function shippedRanges(css: string): [number, number][] {
  return [...css.matchAll(/@font-face\s*{([^}]*)}/g)]
    .map((face) => face[1] as string)
    .filter((body) => /font-family\s*:\s*['"]?Inter['"]?\s*;/.test(body))
    .map((body) => {
      const [low, high = low] = (/font-weight\s*:\s*([^;]+);/.exec(body)?.[1] ?? '400').trim().split(/\s+/).map(Number);
      return [low as number, high as number];
    });
}

const outside = (uses: Use[], ranges: [number, number][]) =>
  uses.filter(({ weight }) => !ranges.some(([low, high]) => weight >= low && weight <= high));

describe('font weights', () => {
  it.each([
    ['a declaration outside the range', '.a { font-weight: 800; }', ['x.css:1']],
    ['a keyword', '.a {\n  font-weight: bold;\n}\n.b { font-weight: lighter; }', []],
    ['an inline style', 'style={{ fontWeight: 300 }}', ['x.css:1']],
    ['a value inside the range', '.a { font-weight: 650; }', []],
  ])('finds the uses outside 400–700: %s', (_case, text, expected) => {
    expect(outside(weightsIn(text, 'x.css'), [[400, 700]]).map((use) => use.where)).toEqual(expected);
  });

  it('reads the ranges of the typeface only', () => {
    const css = `@font-face { font-family: 'Inter'; font-weight: 400 700; }
      @font-face { font-family: 'KaTeX_Main'; font-weight: 900; }
      @font-face { font-family: Inter; font-weight: 500; }`;
    expect(shippedRanges(css)).toEqual([
      [400, 700],
      [500, 500],
    ]);
  });

  const shipped = shippedRanges(readFileSync(join(CLIENT, 'core', 'theme', 'fonts.css'), 'utf8'));
  const uses = sources(CLIENT).flatMap((path) => weightsIn(readFileSync(path, 'utf8'), relative(CLIENT, path)));

  it('ships every weight the interface uses', () => {
    expect(shipped.length).toBeGreaterThan(0);
    expect(uses.length).toBeGreaterThan(0);
    expect(outside(uses, shipped)).toEqual([]);
  });

  it('ships no weight below or above those used', () => {
    const used = uses.map((use) => use.weight);
    // The default weight of text that sets none is always used.
    const lowest = Math.min(400, ...used);
    const highest = Math.max(...used);
    expect(Math.min(...shipped.map(([low]) => low))).toBe(lowest);
    expect(Math.max(...shipped.map(([, high]) => high))).toBe(highest);
  });
});
