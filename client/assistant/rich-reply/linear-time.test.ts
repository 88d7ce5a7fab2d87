// @vitest-environment node
import { beforeAll, describe, expect, it } from 'vitest';
import { parseInline } from './inline';
import { parseReply } from './reply-blocks';
import { classifyLine } from './text-line';

// Lines of about 50 KB built to make a backtracking pattern blow up: each is
// almost a line form but never ends as one. Read linearly, each takes
// milliseconds; read with a backtracking pattern, several seconds.
const LIMIT_MS = 500;

const adversarial = (size: number): [string, string][] => {
  const fill = (unit: string) => unit.repeat(Math.ceil(size / unit.length));
  return [
    ['an item with many list names and no valid ending', `- (3) Tarefa ${fill('[a] ')}— talvez`],
    ['an item with many openings before one list name', `- (3) t ${fill('[')}a]${fill(' ')}x`],
    ['an item with many empty list names and due parts', `- (3) t ${fill('[] — vence 2024-01-01T00:00 (em 1h) ')}!`],
    ['an item with many hours marks', `- (3) t [L] — venceu ${fill('(em 1')}`],
    ['an ID tail of spaces', `- (3) t [L] x (ID:${fill(' ')}`],
    ['a header with many stars', `**${fill('*')} (2`],
    ['a progress line with many colons', `EXP${fill(': `█░` 1/')}`],
    ['a progress line with a long bar', `EXP: \`${fill('█░')} 1/2 (50%`],
    ['stat pairs that never close', fill('💪 STR: `12 ')],
    ['a heading with spaces before line separators', `# ${fill(' ')}\u2028x\u2028y`],
    ['an event with spaces before line separators', `[14:05] CARD.MOVED — ${fill(' ')}\u2028x\u2028y`],
    ['unclosed bold', `**${fill('a')}`],
    ['alternating asterisks', fill('*a')],
    ['unclosed code', `\`${fill('x ')}`],
    ['one long address', `https://${fill('a')}`],
    ['many broken addresses', fill('http://[')],
    ['many schemes in one address', fill('https://')],
  ];
};

function readEveryWay(line: string): void {
  parseReply(line);
  classifyLine(line);
  parseInline(line);
}

// Compile the readers first, so the measure is of the reading, not of the compiler.
beforeAll(() => adversarial(2_000).forEach(([, line]) => readEveryWay(line)));

describe('reading adversarial lines', () => {
  it.each(adversarial(50_000))('stays linear for %s', (_case, line) => {
    const started = performance.now();
    readEveryWay(line);
    expect(performance.now() - started).toBeLessThan(LIMIT_MS);
  });
});
