// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { BARE_COMMANDS_PER_SEGMENT, splitMath, type TextSegment } from './math-segments';

const prose = (value: string): TextSegment => ({ kind: 'texto', value });
const inline = (value: string): TextSegment => ({ kind: 'math', display: false, value });
const display = (value: string): TextSegment => ({ kind: 'math', display: true, value });

describe('splitMath', () => {
  it.each<[string, string, TextSegment[]]>([
    [
      'inline then display math between prose',
      'Seja $x^2$ o quadrado; então $$\\int_0^1 x^2\\,dx$$',
      [prose('Seja '), inline('x^2'), prose(' o quadrado; então '), display('\\int_0^1 x^2\\,dx')],
    ],
    [
      'a bare command runs through 2x and leaves the comma and the next word',
      'A derivada é \\frac{d}{dx} x^2 = 2x, logo',
      [prose('A derivada é '), inline('\\frac{d}{dx} x^2 = 2x'), prose(', logo')],
    ],
    [
      'a bare Greek letter stops before an accented word',
      'O ângulo \\alpha é agudo',
      [prose('O ângulo '), inline('\\alpha'), prose(' é agudo')],
    ],
    ['a lone dollar stays text', 'Custa $ 5 hoje', [prose('Custa $ 5 hoje')]],
    ['single dollars do not cross a line', 'a $x\ny$ b', [prose('a $x\ny$ b')]],
    [
      'display math may cross lines',
      'Veja $$\n\\sum_i i\n$$ fim',
      [prose('Veja '), display('\\sum_i i'), prose(' fim')],
    ],
    ['bracket display and parenthesis inline', '\\[a+b\\] e \\(c\\)', [display('a+b'), prose(' e '), inline('c')]],
    ['double dollars win over single at one position', '$$a$$', [display('a')]],
    ['an empty pair of single dollars is no math', 'x $$ y', [prose('x $$ y')]],
    [
      'a closing brace below zero is taken and the math goes on',
      'Veja \\sqrt} x + 1 fim',
      [prose('Veja '), inline('\\sqrt} x + 1'), prose(' fim')],
    ],
    ['braces take everything inside, words included', '\\text{área total} = 3 m', [inline('\\text{área total} = 3 m')]],
    [
      'a decimal comma between digits is taken, trailing signs are given back',
      'x \\approx 3,14 + depois',
      [prose('x '), inline('\\approx 3,14'), prose(' + depois')],
    ],
    ['a backslash before an unknown command stays prose', 'C:\\pasta\\arquivo', [prose('C:\\pasta\\arquivo')]],
    ['a command name followed by a letter is no command', '\\alphabet', [prose('\\alphabet')]],
    ['bare commands inside delimited math are left to it', '$\\alpha$ e', [inline('\\alpha'), prose(' e')]],
    ['no text is empty', '', []],
  ])('%s', (_case, text, segments) => {
    expect(splitMath(text)).toEqual(segments);
  });

  it('reads a missing text as empty', () => {
    expect(splitMath(null)).toEqual([]);
    expect(splitMath(undefined)).toEqual([]);
  });

  it(`takes at most ${BARE_COMMANDS_PER_SEGMENT} bare commands per prose segment`, () => {
    const text = Array.from({ length: 40 }, () => '\\pi fim').join(' ');
    const math = splitMath(text).filter((segment) => segment.kind === 'math');
    expect(math).toHaveLength(BARE_COMMANDS_PER_SEGMENT);
    // After a delimited formula a new prose segment starts counting again.
    const twice = splitMath(`${text} $y$ ${text}`).filter((segment) => segment.kind === 'math');
    expect(twice).toHaveLength(2 * BARE_COMMANDS_PER_SEGMENT + 1);
  });
});

describe('splitMath on unclosed delimiters', () => {
  // Read linearly each text takes milliseconds; searched again from each opener, seconds.
  const LIMIT_MS = 1000;
  // Each text holds some 20,000 openers that never find their closer.
  const texts: [string, (count: number) => string][] = [
    ['double dollars before single ones on their own lines', (n) => `$$ ${'a $ b\n'.repeat(n)}`],
    ['brackets', (n) => '\\[ a '.repeat(n)],
    ['parentheses', (n) => '\\( a '.repeat(n)],
    ['single dollars each on its own line', (n) => '$ a\n'.repeat(n)],
    ['openers of every form', (n) => `$$ ${'\\[ \\( $\n'.repeat(n)}`],
    ['bare commands with open braces', (n) => '\\frac{ '.repeat(n)],
    // Each \( lies inside a $$ formula; the one closer at the end must not be searched for again each time.
    ['openers inside other formulas, one closer at the end', (n) => `${'$$ \\( $$ '.repeat(n)}\\)`],
  ];
  it.each(texts)('stays linear for %s', (_case, text) => {
    splitMath(text(100));
    const started = performance.now();
    const segments = splitMath(text(20_000));
    expect(performance.now() - started).toBeLessThan(LIMIT_MS);
    expect(segments.length).toBeGreaterThan(0);
  });
});
