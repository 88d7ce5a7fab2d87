// What the label picker offers for a text: the board's labels the card lacks
// whose name contains the text, accents and letter case aside.
import type { BoardLabel } from './board-types';

/** Trimmed, without accents, lower-cased (pt-BR). */
export function normalizeLabel(text: string): string {
  return text
    .trim()
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLocaleLowerCase('pt-BR');
}

export interface LabelOption {
  kind: 'existing';
  name: string;
}

const collator = new Intl.Collator('pt-BR');

export function labelOptions(
  boardLabels: readonly BoardLabel[],
  cardLabels: readonly BoardLabel[],
  text: string,
): LabelOption[] {
  const onCard = new Set(cardLabels.map((label) => label.id));
  const wanted = normalizeLabel(text);
  return boardLabels
    .filter((label) => !onCard.has(label.id) && normalizeLabel(label.name).includes(wanted))
    .sort((a, b) => collator.compare(a.name, b.name))
    .map((label) => ({ kind: 'existing', name: label.name }));
}
