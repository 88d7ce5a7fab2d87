import { describe, expect, it } from 'vitest';
import { labelOptions, optionText } from './label-options';

const board = [
  { id: '1', name: 'Saúde' },
  { id: '2', name: 'Estudo' },
  { id: '3', name: 'Música' },
  { id: '4', name: 'Casa' },
];

describe('label picker options', () => {
  // [case, labels already on the card, typed text, the list as read]
  it.each<[string, typeof board, string, string[]]>([
    ['nothing typed: every label the card lacks, in pt-BR order, no create', board.slice(0, 2), '', ['Casa', 'Música']],
    ['a label on the card is not offered, nor created again', board.slice(0, 2), '  SAUDE ', []],
    ['part of a name: the label and the create option', board.slice(0, 2), 'sic', ['Música', 'Criar “sic”']],
    ['a name with extra letters: only create', board.slice(0, 2), 'músicas', ['Criar “músicas”']],
    ['"saude" offers "Saúde" and no create', [], 'saude', ['Saúde']],
    ['accents where the name has none still match', [], 'saúdé', ['Saúde']],
    ['"Saúdes" only creates', [], 'Saúdes', ['Criar “Saúdes”']],
    ['"Sa" offers both matching labels and create', [], 'Sa', ['Casa', 'Saúde', 'Criar “Sa”']],
    ['the created name is the trimmed text', [], '  Viagem  ', ['Criar “Viagem”']],
  ])('%s', (_case, onCard, text, read) => {
    expect(labelOptions(board, onCard, text).map(optionText)).toEqual(read);
  });

  it('orders by pt-BR collation, not by code points', () => {
    const labels = [
      { id: 'z', name: 'Zebra' },
      { id: 'e1', name: 'Ética' },
      { id: 'e2', name: 'estudo' },
    ];
    expect(labelOptions(labels, [], '').map(optionText)).toEqual(['estudo', 'Ética', 'Zebra']);
  });
});
