// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { balancedColumns, columnCountFor, estimatedHeight } from './note-columns';
import type { Note } from './notes-api';

describe('balanced columns', () => {
  it.each([
    [639, 1],
    [640, 2],
    [1023, 2],
    [1024, 3],
    [1279, 3],
    [1280, 4],
  ])('%i px wide holds %i columns', (width, count) => {
    expect(columnCountFor(width)).toBe(count);
  });

  it('deals each note, in order, to the shortest column so far', () => {
    const long: Note = { id: 'long', content: 'x\n'.repeat(120) };
    const short = (id: string): Note => ({ id, content: 'curta' });
    const columns = balancedColumns([long, short('a'), short('b'), short('c'), short('d')], 2);
    expect(columns.map((column) => column.map((note) => note.id))).toEqual([['long'], ['a', 'b', 'c', 'd']]);
    expect(estimatedHeight(long)).toBeGreaterThan(4 * estimatedHeight(short('a')));
  });

  it('keeps every note once, and the order inside each column', () => {
    const notes: Note[] = Array.from({ length: 50 }, (_, index) => ({
      id: index,
      content: 'linha\n'.repeat(index % 6),
      tags: index % 3 === 0 ? ['casa'] : [],
    }));
    const columns = balancedColumns(notes, 3);
    expect(
      columns
        .flat()
        .map((note) => note.id)
        .sort((a, b) => Number(a) - Number(b)),
    ).toEqual(notes.map((note) => note.id));
    for (const column of columns) {
      const ids = column.map((note) => Number(note.id));
      expect(ids).toEqual([...ids].sort((a, b) => a - b));
    }
    const heights = columns.map((column) => column.reduce((sum, note) => sum + estimatedHeight(note), 0));
    expect(Math.max(...heights) - Math.min(...heights)).toBeLessThanOrEqual(Math.max(...notes.map(estimatedHeight)));
  });
});
