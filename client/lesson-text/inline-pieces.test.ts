// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { type InlinePiece, inlinePieces } from './inline-pieces';
import { lessonBlock } from './lesson-blocks';
import { linkAction } from './link-action';

const plain = (text: string): InlinePiece => ({ kind: 'plain', text });
const link = (text: string, href: string): InlinePiece => ({ kind: 'link', text, href });

describe('inlinePieces', () => {
  it.each<[string, string, InlinePiece[]]>([
    [
      'strong, emphasis and code',
      'Use **força**, *calma* e `f(x)`.',
      [
        plain('Use '),
        { kind: 'strong', text: 'força' },
        plain(', '),
        { kind: 'emphasis', text: 'calma' },
        plain(' e '),
        { kind: 'code', text: 'f(x)' },
        plain('.'),
      ],
    ],
    [
      'an https link',
      'Leia [isto](https://example.org/a).',
      [plain('Leia '), link('isto', 'https://example.org/a'), plain('.')],
    ],
    ['a scheme in capitals', '[x](HTTPS://example.org)', [link('x', 'HTTPS://example.org')]],
    ['a path of the app', '[quadro](/board)', [link('quadro', '/board')]],
    ['a fragment', '[hoje](#/game)', [link('hoje', '#/game')]],
    [
      'one level of parentheses in the address',
      '[f](https://w.org/f_(x)) fim',
      [link('f', 'https://w.org/f_(x)'), plain(' fim')],
    ],
    ['a link label is literal text', '[**a**](https://a.org)', [link('**a**', 'https://a.org')]],
    ['unmatched marks stay text', 'a * b ` d [e] (f)', [plain('a * b ` d [e] (f)')]],
    ['a space before the address is no link', '[a]( javascript:x)', [plain('[a]( javascript:x)')]],
    ['a space ends the address, so there is no link', '[a](https://a.org b)', [plain('[a](https://a.org b)')]],
    ['a label does not cross a line', '[a\nb](https://a.org)', [plain('[a\nb](https://a.org)')]],
    ['HTML is text', '<img src=x onerror=alert(1)>', [plain('<img src=x onerror=alert(1)>')]],
  ])('%s', (_case, text, pieces) => {
    expect(inlinePieces(text)).toEqual(pieces);
  });

  // Any address that is not http(s), a single-slash path or a fragment shows only its label.
  it.each([
    'javascript:alert(1)',
    'JavaScript:alert(1)',
    'jav&#x61;script:alert(1)',
    'data:text/html,<script>alert(1)</script>',
    'vbscript:msgbox(1)',
    'ftp://example.org/x',
    '//evil.example/x',
    'https:evil',
    'mailto:a@b.org',
    'file:///etc/passwd',
  ])('shows only the label for %s', (address) => {
    expect(inlinePieces(`[rótulo](${address})`)).toEqual([plain('rótulo')]);
  });

  it.each([
    ['alternating asterisks', '*a'],
    ['unclosed strong', '**a'],
    ['unclosed code', '`a'],
    ['links with no address', '[a]'],
    ['open links', '[a]('],
  ])('stays linear for 20,000 %s', (_case, unit) => {
    const started = performance.now();
    inlinePieces(unit.repeat(20_000));
    expect(performance.now() - started).toBeLessThan(1000);
  });
});

describe('lessonBlock', () => {
  it.each([
    ['   ', { kind: 'gap' }],
    ['# Título', { kind: 'heading', text: 'Título' }],
    ['###### Seis', { kind: 'heading', text: 'Seis' }],
    ['####### Sete', { kind: 'paragraph', text: '####### Sete' }],
    ['#sem espaço', { kind: 'paragraph', text: '#sem espaço' }],
    ['  - item', { kind: 'bullet', text: 'item' }],
    ['* item', { kind: 'bullet', text: 'item' }],
    ['*ênfase* no começo', { kind: 'paragraph', text: '*ênfase* no começo' }],
    ['12. passo', { kind: 'numbered', number: '12', text: 'passo' }],
    ['3.14 é pi', { kind: 'paragraph', text: '3.14 é pi' }],
  ])('reads %j', (line, block) => {
    expect(lessonBlock(line)).toEqual(block);
  });
});

describe('linkAction', () => {
  it.each([
    ['https://example.org/a b', { kind: 'external', url: 'https://example.org/a%20b' }],
    ['HTTPS://Example.org', { kind: 'external', url: 'https://example.org/' }],
    ['#/board', { kind: 'route', fragment: '/board' }],
    ['#secao', { kind: 'none' }],
    ['http://example.org', { kind: 'none' }],
    ['/board', { kind: 'none' }],
    ['javascript:alert(1)', { kind: 'none' }],
  ])('%s', (href, action) => {
    expect(linkAction(href)).toEqual(action);
  });
});
