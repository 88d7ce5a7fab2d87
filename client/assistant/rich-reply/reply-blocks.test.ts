// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { parseReply, sameBlock, type ReplyBlock } from './reply-blocks';

/** One short line per block, so a table row shows the whole cut. */
function outline(block: ReplyBlock): string {
  switch (block.type) {
    case 'text':
      return `text: ${block.lines.join(' | ')}`;
    case 'cards':
      return `cards ${block.title ?? '-'} (${block.count ?? '-'}): ${block.items.map((item) => item.title).join(', ')}`;
    case 'a2ui':
      return `a2ui ${block.kind}: ${block.json}`;
  }
}

const A = '- (5) Escrever [Doing]';
const B = '- (3) Revisar [To Do] — vence 05/03 14:00';

describe('parseReply', () => {
  it.each([
    ['consecutive items form one list', [A, B], ['cards - (-): Escrever, Revisar']],
    [
      'a blank line between items gives two lists',
      [A, '', B],
      ['cards - (-): Escrever', 'text: ', 'cards - (-): Revisar'],
    ],
    [
      'a text line between items gives two lists',
      [A, 'e depois', B],
      ['cards - (-): Escrever', 'text: e depois', 'cards - (-): Revisar'],
    ],
    [
      'a header directly above items titles their list',
      ['**Atrasados** (2):', A, B],
      ['cards Atrasados (2): Escrever, Revisar'],
    ],
    [
      'a header above text is shown as bold text',
      ['**Atrasados** (2):', 'nenhum por enquanto'],
      ['text: **Atrasados** (2) | nenhum por enquanto'],
    ],
    [
      'a header at the end is shown as bold text',
      ['Resumo', '**Atrasados** (2):'],
      ['text: Resumo', 'text: **Atrasados** (2)'],
    ],
    [
      'a later header replaces a pending one',
      ['**Hoje** (1)', '**Atrasados** (2)', A],
      ['cards Atrasados (2): Escrever'],
    ],
    [
      'a header after items starts a new list',
      [A, '🔴 **Atrasados** (1):', B],
      ['cards - (-): Escrever', 'cards Atrasados (1): Revisar'],
    ],
    [
      'a fence becomes an a2ui block between text blocks',
      ['Antes', '```a2ui:quiz', '{"questions":', '[]}', '```', 'Depois'],
      ['text: Antes', 'a2ui quiz: {"questions":\n[]}', 'text: Depois'],
    ],
    [
      'fence lines are trimmed before they are recognised',
      ['  ```a2ui:flash_cards2  ', '{}', '  ```  '],
      ['a2ui flash_cards2: {}'],
    ],
    [
      'a fence with more after its kind is text',
      ['```a2ui:quiz agora', '{}', '```'],
      ['text: ```a2ui:quiz agora | {} | ```'],
    ],
    [
      'an unclosed fence shows its inner lines as text',
      ['Antes', '```a2ui:quiz', '{"questions": ['],
      ['text: Antes', 'text: {"questions": ['],
    ],
    ['items inside a fence stay in the block', ['```a2ui:x', A, '```'], [`a2ui x: ${A}`]],
  ])('%s', (_case, lines, expected) => {
    expect(parseReply(lines.join('\n')).map(outline)).toEqual(expected);
  });

  it('reads a written backslash and n as a line break', () => {
    expect(parseReply('primeira\\nsegunda').map(outline)).toEqual(['text: primeira | segunda']);
  });

  it('gives the same blocks when the same reply is parsed again', () => {
    const reply = ['**Atrasados** (1)', A, 'texto', '```a2ui:quiz', '{}', '```'].join('\n');
    expect(parseReply(reply)).toEqual(parseReply(reply));
  });
});

describe('sameBlock', () => {
  const reply = ['Olá', '- (5) Escrever [Doing]', '```a2ui:quiz', '{}', '```'].join('\n');

  it('finds every block of a reply parsed again the same', () => {
    const [before, after] = [parseReply(reply), parseReply(`${reply}\nmais`)];
    expect(before.map((block, index) => sameBlock(block, after[index] as ReplyBlock))).toEqual([true, true, true]);
  });

  it.each([
    ['a text that grew', 'Olá', 'Olá, tudo'],
    ['a list with one more task', '- (5) Escrever [Doing]', '- (5) Escrever [Doing]\n- (3) Revisar [To Do]'],
    ['a list under a header', '- (5) Escrever [Doing]', '**Hoje** (1)\n- (5) Escrever [Doing]'],
    ['a widget of another kind', '```a2ui:quiz\n{}\n```', '```a2ui:flashcards\n{}\n```'],
    ['a text that became a list', '- (5) Escrever [Do', '- (5) Escrever [Doing]'],
  ])('tells %s apart', (_case, before, after) => {
    expect(sameBlock(parseReply(before)[0] as ReplyBlock, parseReply(after)[0] as ReplyBlock)).toBe(false);
  });
});
