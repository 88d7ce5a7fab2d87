// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { inkFile, inkFileName } from './ink-file';

// 23:59 on 31 December in UTC is still the 31st in São Paulo, and 00:30 UTC is the day before there.
const LATE = new Date('2026-12-31T23:59:58.900Z');
const EARLY = new Date('2027-01-01T00:30:00Z');

describe('inkFileName', () => {
  it.each([
    ['Anotação: Logaritmos', LATE, 'Anotao Logaritmos 2026-12-31 23:59.png'],
    ['Anotação', EARLY, 'Anotao 2027-01-01 00:30.png'],
    ['Cap. 3 - limites_laterais', EARLY, 'Cap. 3 - limites_laterais 2027-01-01 00:30.png'],
    ['a/b\\c?*"<>|: ε→∞ 😀', EARLY, 'abc   2027-01-01 00:30.png'],
    ['', EARLY, ' 2027-01-01 00:30.png'],
  ])('%j', (title, now, expected) => {
    expect(inkFileName(title, now)).toBe(expected);
  });
});

describe('inkFile', () => {
  it('carries the image as PNG under that name', async () => {
    const file = inkFile(new Blob(['png-bytes']), 'Anotação: Logaritmos', LATE);
    expect([file.name, file.type, await file.text()]).toEqual([
      'Anotao Logaritmos 2026-12-31 23:59.png',
      'image/png',
      'png-bytes',
    ]);
  });
});
