import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { KnowledgeConcept } from '../study-types';
import { masteryClass, weakestConcepts } from './concept-mastery';
import { ConceptMasteryCard } from './concept-mastery-card';

const seen = (name: string, p_know: unknown, opportunities = 3) =>
  ({ name, p_know, opportunities }) as KnowledgeConcept;

describe('concept mastery', () => {
  it.each([
    ['never observed, whatever its p_know', seen('a', 0.9, 0), 'novo'],
    ['no opportunities field', { name: 'a', p_know: 0.3 }, 'novo'],
    ['just under one half', seen('a', 0.499), 'fraco'],
    ['one half', seen('a', 0.5), 'meio'],
    ['just under 0.8', seen('a', 0.799), 'meio'],
    ['0.8', seen('a', 0.8), 'forte'],
    ['p_know missing counts as 0', seen('a', undefined), 'fraco'],
  ])('classes a concept %s', (_, concept, expected) => {
    expect(masteryClass(concept as KnowledgeConcept)).toBe(expected);
  });

  it('keeps the six lowest p_know, weakest first, ties in service order, missing as 0, "·" when unobserved', () => {
    const figures = weakestConcepts(
      [
        seen('Forte', 0.92),
        seen('Meio', 0.555),
        seen('Sem medida', undefined),
        seen('Novo', 0.2, 0),
        seen('Fraco', 0.2),
        seen('Lixo', 'muito'),
        seen('Quase', 0.79),
        seen('Topo', 0.99),
        { p_know: 0 },
      ],
      6,
    );
    expect(figures.map(({ name, percent, shown, colour }) => [name, percent, shown, colour])).toEqual([
      ['Sem medida', 0, '0%', 'var(--bad)'],
      ['Lixo', 0, '0%', 'var(--bad)'],
      ['Novo', 20, '·', 'var(--color-neutral-600)'],
      ['Fraco', 20, '20%', 'var(--bad)'],
      ['Meio', 56, '56%', 'var(--warn)'],
      ['Quase', 79, '79%', 'var(--warn)'],
    ]);
  });

  it('draws the card with bars as wide as the percentages, and nothing without concepts', () => {
    const onTree = vi.fn();
    const { rerender, container } = render(
      <ConceptMasteryCard
        concepts={[seen('Mudança de base', 0.856), seen('Logaritmo natural', 0.3, 0)]}
        onTree={onTree}
      />,
    );
    const card = screen.getByRole('region', { name: 'Domínio por conceito' });
    expect(within(card).getByText('DOMÍNIO POR CONCEITO')).toBeTruthy();
    const rows = within(card).getAllByRole('listitem');
    expect(rows.map((row) => row.textContent)).toEqual(['Logaritmo natural·', 'Mudança de base86%']);
    const bars = [...container.querySelectorAll<HTMLElement>('.qv-mastery-bar > span')];
    expect(bars.map((bar) => bar.style.width)).toEqual(['30%', '86%']);
    fireEvent.click(within(card).getByRole('button', { name: 'árvore' }));
    expect(onTree).toHaveBeenCalledTimes(1);
    rerender(<ConceptMasteryCard concepts={[]} onTree={onTree} />);
    expect(screen.queryByRole('region', { name: 'Domínio por conceito' })).toBeNull();
  });
});
