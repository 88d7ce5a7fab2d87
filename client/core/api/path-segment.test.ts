import { describe, expect, it } from 'vitest';
import { apiPath, query, segment, UnsafePathSegment, type SegmentValue } from './path-segment';

const BASE = 'http://svc/api/v1';
/** Where the request would really go once the URL parser has read the path. */
const resolved = (path: string) => new URL(`${BASE}${path}`).pathname;

describe('path segments', () => {
  it.each<[string, SegmentValue, string]>([
    ['a plain id', 'abc-123', 'abc-123'],
    ['a number', 42, '42'],
    ['zero', 0, '0'],
    ['a negative decimal', -1.5, '-1.5'],
    ['a slash', 'a/b', 'a%2Fb'],
    ['a question mark', 'a?b', 'a%3Fb'],
    ['a hash', '#', '%23'],
    ['a percent sign, kept literal', '%2e%2e', '%252e%252e'],
    ['three dots, which the parser leaves alone', '...', '...'],
    ['a dot inside a file name', 'notas.pdf', 'notas.pdf'],
    ['a space and accents', 'lição 1', 'li%C3%A7%C3%A3o%201'],
    ['an emoji', '📚', '%F0%9F%93%9A'],
    ['a backslash', 'a\\b', 'a%5Cb'],
  ])('encodes %s as one segment', (_case, value, encoded) => {
    expect(segment(value)).toBe(encoded);
    const path = apiPath`/study/tracks/t1/sources/${value}`;
    expect(path).toBe(`/study/tracks/t1/sources/${encoded}`);
    // The parser keeps it where it was put: one segment under the sources.
    expect(resolved(path)).toBe(`/api/v1/study/tracks/t1/sources/${encoded}`);
  });

  it.each<[string, SegmentValue]>([
    ['empty text', ''],
    ['a dot', '.'],
    ['two dots', '..'],
    ['not a number', Number.NaN],
    ['infinity', Number.POSITIVE_INFINITY],
    ['a lone surrogate half', '\uD800'],
  ])('refuses %s with a Portuguese error before any path is built', (_case, value) => {
    expect(() => apiPath`/study/tracks/t1/sources/${value}`).toThrow(UnsafePathSegment);
    expect(() => segment(value)).toThrow(/Identificador inválido para o endereço do serviço/);
  });

  it('shows why: unchecked, ".." turns one source into its whole track', () => {
    expect(resolved(`/study/tracks/t1/sources/${encodeURIComponent('..')}`)).toBe('/api/v1/study/tracks/t1/');
    expect(() => apiPath`/study/tracks/t1/sources/${'..'}`).toThrow(UnsafePathSegment);
  });

  it('refuses values that are not text or numbers even when the types were bypassed', () => {
    for (const value of [undefined, null, {}, ['a']]) {
      expect(() => segment(value as unknown as string)).toThrow(UnsafePathSegment);
    }
  });

  it('encodes every value of a path with several', () => {
    expect(apiPath`/game/inventory/${'u/1'}/equip/${7}`).toBe('/game/inventory/u%2F1/equip/7');
    expect(apiPath`/board`).toBe('/board');
  });
});

describe('query', () => {
  it.each<[string, Parameters<typeof query>[0], string]>([
    ['nothing', {}, ''],
    ['only absent values', { status: undefined, tag: null, q: '' }, ''],
    ['one value', { status: 'ACTIVE' }, '?status=ACTIVE'],
    ['numbers and flags', { limit: 50, force: true }, '?limit=50&force=true'],
    ['characters that would end the value', { q: 'a&b=c#d' }, '?q=a%26b%3Dc%23d'],
  ])('%s', (_case, params, expected) => {
    expect(query(params)).toBe(expected);
  });
});
