// Mastery of a concept: its class and colour, and the weakest concepts a card shows.
import type { KnowledgeConcept } from '../study-types';

export type MasteryClass = 'novo' | 'fraco' | 'meio' | 'forte';

const COLOURS: Record<MasteryClass, string> = {
  novo: 'var(--color-neutral-600)',
  fraco: 'var(--bad)',
  meio: 'var(--warn)',
  forte: 'var(--ok)',
};

const probability = (value: unknown) =>
  typeof value === 'number' && Number.isFinite(value) ? Math.min(1, Math.max(0, value)) : 0;

export const isObserved = (concept: KnowledgeConcept) =>
  typeof concept.opportunities === 'number' && concept.opportunities > 0;

export function masteryClass(concept: KnowledgeConcept): MasteryClass {
  if (!isObserved(concept)) return 'novo';
  const known = probability(concept.p_know);
  return known < 0.5 ? 'fraco' : known < 0.8 ? 'meio' : 'forte';
}

export const masteryColour = (concept: KnowledgeConcept) => COLOURS[masteryClass(concept)];

export interface ConceptFigure {
  name: string;
  /** The rounded percentage of `p_know`: the bar's width. */
  percent: number;
  /** The percentage as shown, or "·" for a concept not yet observed. */
  shown: string;
  colour: string;
}

/** The `count` concepts with the lowest `p_know` (missing as 0), weakest first; ties keep the service's order. */
export function weakestConcepts(concepts: readonly KnowledgeConcept[], count: number): ConceptFigure[] {
  return concepts
    .filter((concept) => typeof concept.name === 'string' && concept.name !== '')
    .map((concept, index) => ({ concept, index, known: probability(concept.p_know) }))
    .sort((a, b) => a.known - b.known || a.index - b.index)
    .slice(0, count)
    .map(({ concept, known }) => {
      const percent = Math.round(known * 100);
      return {
        name: concept.name as string,
        percent,
        shown: isObserved(concept) ? `${percent}%` : '·',
        colour: masteryColour(concept),
      };
    });
}
