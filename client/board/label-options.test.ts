import { describe, expect, it } from 'vitest';
import { labelOptions, normalizeLabel } from './label-options';

const board = [
  { id: '1', name: 'Saúde' },
  { id: '2', name: 'Estudo' },
  { id: '3', name: 'Música' },
  { id: '4', name: 'Casa' },
];

describe('label picker options', () => {
  it.each<[string, string, string[]]>([
    ['nothing typed: every label the card lacks, in pt-BR order', '', ['Casa', 'Música']],
    ['accents and letter case aside', '  SAUDE ', []],
    ['part of a name', 'sic', ['Música']],
    ['a name with extra letters at its end', 'músicas', []],
  ])('%s', (_case, text, names) => {
    const onCard = board.slice(0, 2);
    expect(labelOptions(board, onCard, text).map((option) => option.name)).toEqual(names);
  });

  it('offers a label the card lacks whatever accents the text carries', () => {
    expect(labelOptions(board, [], 'saúdé').map((option) => option.name)).toEqual(['Saúde']);
    expect(normalizeLabel(' Ação ')).toBe('acao');
  });
});
