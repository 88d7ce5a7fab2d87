import { Button } from '../../core/ui';
import type { KnowledgeConcept } from '../study-types';
import { weakestConcepts } from './concept-mastery';

/** The six weakest concepts of the track, each with its mastery bar; nothing when the track has no concepts. */
export function ConceptMasteryCard({ concepts, onTree }: { concepts: KnowledgeConcept[]; onTree(): void }) {
  const figures = weakestConcepts(concepts, 6);
  if (figures.length === 0) return null;
  return (
    <section className="n-card qv-mastery-card" aria-label="Domínio por conceito">
      <header className="qv-mastery-head">
        <span className="n-kicker">DOMÍNIO POR CONCEITO</span>
        <Button variant="ghost" small onClick={onTree}>
          árvore
        </Button>
      </header>
      <ul className="qv-mastery-list">
        {figures.map((figure) => (
          <li key={figure.name} className="qv-mastery-row">
            <span className="qv-mastery-name">{figure.name}</span>
            <span className="qv-mastery-bar" aria-hidden="true">
              <span style={{ width: `${figure.percent}%`, background: figure.colour }} />
            </span>
            <span className="qv-mastery-value">{figure.shown}</span>
          </li>
        ))}
      </ul>
    </section>
  );
}
