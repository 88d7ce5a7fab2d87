// What the label picker offers for a text: the board's labels the card lacks
// whose name contains the text, accents and letter case aside, then a create
// option unless some board label already has that name.
import { foldText } from './board-view';
import type { BoardLabel } from './board-types';

export type LabelOption = { kind: 'existing'; name: string } | { kind: 'create'; name: string };

const collator = new Intl.Collator('pt-BR');

export function labelOptions(
  boardLabels: readonly BoardLabel[],
  cardLabels: readonly BoardLabel[],
  text: string,
): LabelOption[] {
  const onCard = new Set(cardLabels.map((label) => label.id));
  const wanted = foldText(text);
  const options: LabelOption[] = boardLabels
    .filter((label) => !onCard.has(label.id) && foldText(label.name).includes(wanted))
    .sort((a, b) => collator.compare(a.name, b.name))
    .map((label) => ({ kind: 'existing', name: label.name }));
  const typed = text.trim();
  if (typed !== '' && !boardLabels.some((label) => foldText(label.name) === wanted)) {
    options.push({ kind: 'create', name: typed });
  }
  return options;
}

/** What an option reads in the list. */
export const optionText = (option: LabelOption): string =>
  option.kind === 'create' ? `Criar “${option.name}”` : option.name;
