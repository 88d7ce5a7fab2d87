// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { memoizeByText } from './text-cache';

/** A memoized function that records which texts it had to compute. */
function counting(limit: number) {
  const computed: string[] = [];
  const read = memoizeByText((text) => {
    computed.push(text);
    return { text };
  }, limit);
  return { read, computed };
}

describe('memoizeByText', () => {
  it('computes a text once and gives back the same result while it is remembered', () => {
    const { read, computed } = counting(10);
    const first = read('a');
    read('b');
    expect(read('a')).toBe(first);
    expect(computed).toEqual(['a', 'b']);
  });

  it('remembers at least the last limit / 2 texts and forgets those with limit others after them', () => {
    const { read, computed } = counting(4);
    ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'].forEach(read);
    computed.length = 0;
    read('g');
    read('h');
    read('a');
    expect(computed).toEqual(['a']);
  });

  it('keeps a text asked for again as long as a new one', () => {
    const { read, computed } = counting(4);
    ['a', 'b', 'c', 'a', 'd', 'e'].forEach(read);
    computed.length = 0;
    read('a');
    expect(computed).toEqual([]);
  });

  it.each([null, undefined, '', 0])('remembers the result %s', (value) => {
    let calls = 0;
    const read = memoizeByText(() => {
      calls += 1;
      return value;
    }, 4);
    expect(read('x')).toBe(value);
    expect(read('x')).toBe(value);
    expect(calls).toBe(1);
  });
});
