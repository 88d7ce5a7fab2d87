// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { parseInline } from './inline';

const text = (value: string) => ({ type: 'text', text: value });
const bold = (value: string) => ({ type: 'bold', text: value });
const code = (value: string) => ({ type: 'code', text: value });
const link = (href: string, display: string) => ({ type: 'link', href, display });

describe('parseInline', () => {
  it.each([
    ['texto simples', [text('texto simples')]],
    ['um **forte** e um *leve*', [text('um '), bold('forte'), text(' e um '), bold('leve')]],
    ['use `npm test` agora', [text('use '), code('npm test'), text(' agora')]],
    ['**a*b**', [text('*'), bold('a'), text('b**')]],
    ['*`x`*', [bold('`x`')]],
    ['`*x*`', [code('*x*')]],
    ['** vazio **** e `` nada', [bold(' vazio '), text('** e `` nada')]],
    ['sem fim *aqui', [text('sem fim *aqui')]],
  ])('%s', (line, expected) => {
    expect(parseInline(line)).toEqual(expected);
  });

  it.each([
    ['veja https://example.org/', [text('veja '), link('https://example.org/', 'example.org')]],
    ['http://example.org/docs/a?x=1#b', [link('http://example.org/docs/a?x=1#b', 'example.org/docs/a')]],
    ['(https://example.org/a) e', [text('('), link('https://example.org/a', 'example.org/a'), text(') e')]],
    ['<https://a.org/x>"', [text('<'), link('https://a.org/x', 'a.org/x'), text('>"')]],
    ["[https://a.org]'", [text('['), link('https://a.org/', 'a.org'), text("]'")]],
    [
      `https://example.org/${'a'.repeat(48)}`,
      [link(`https://example.org/${'a'.repeat(48)}`, `example.org/${'a'.repeat(28)}…`)],
    ],
    [
      `https://example.org/${'a'.repeat(30)}`,
      [link(`https://example.org/${'a'.repeat(30)}`, `example.org/${'a'.repeat(30)}`)],
    ],
    ['**https://a.org**', [bold('https://a.org')]],
  ])('links %s', (line, expected) => {
    expect(parseInline(line)).toEqual(expected);
  });

  it.each([
    ['a scheme alone', 'abra https:// depois'],
    ['an unclosed address', 'abra http://[::1 depois'],
    ['a bad port', 'abra https://example.org:99999/ depois'],
    ['another scheme', 'abra ftp://example.org/ depois'],
    ['an upper-case scheme', 'abra HTTPS://example.org/ depois'],
  ])('keeps %s as text', (_case, line) => {
    expect(parseInline(line).map((piece) => piece.type)).not.toContain('link');
    expect(
      parseInline(line)
        .map((piece) => ('text' in piece ? piece.text : ''))
        .join(''),
    ).toBe(line);
  });
});
