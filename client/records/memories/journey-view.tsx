// "Trajetória": the earlier consolidations and the timeline of the journey.
import { useMemo } from 'react';
import { Button } from '../../core/ui';
import type { ProfileEvidence, ProfileMap } from './memories-api';
import {
  claimsOf,
  evidenceIds,
  historyOf,
  idText,
  journeyTimeline,
  kindCaption,
  longDate,
  textOf,
} from './memory-figures';

export interface JourneyViewProps {
  map: ProfileMap | null;
  evidence: ProfileEvidence[];
  /** Jumps to the map with this entry chosen. */
  onShowEvidence(id: string): void;
}

export function JourneyView({ map, evidence, onShowEvidence }: JourneyViewProps) {
  const history = historyOf(map);
  const timeline = useMemo(() => journeyTimeline(evidence), [evidence]);
  return (
    <div className="qv-mem-journey">
      <p className="n-kicker">O caminho até aqui</p>
      {history.length > 0 ? (
        <section className="qv-mem-history">
          <h2 className="qv-mem-subtitle">Como seu mapa evoluiu</h2>
          {history.map((entry, index) => {
            const claims = claimsOf(entry.claims);
            return (
              <details key={idText(entry.id) ?? `#${index}`} className="n-card qv-mem-history__entry">
                <summary>{`${longDate(entry.created_at)} · ${claims.length} interpretações`}</summary>
                {claims.map((claim, at) => {
                  const first = evidenceIds(claim)[0];
                  return (
                    <div key={at} className="qv-mem-history__claim">
                      <h3 className="qv-mem-entry__caption">{textOf(claim.title)}</h3>
                      <p>{textOf(claim.detail)}</p>
                      {first !== undefined ? (
                        <Button variant="ghost" small onClick={() => onShowEvidence(first)}>
                          Ver evidência
                        </Button>
                      ) : null}
                    </div>
                  );
                })}
              </details>
            );
          })}
        </section>
      ) : null}
      {timeline.length === 0 ? (
        <p className="qv-mem-muted">Seu caminho aparece aqui conforme você estudar e concluir tarefas.</p>
      ) : (
        <ol className="qv-mem-timeline">
          {timeline.map((entry, index) => (
            <li key={idText(entry.id) ?? `#${index}`} className="qv-mem-timeline__item">
              <span className="qv-mem-muted">{longDate(entry.created_at)}</span>
              <span>{textOf(entry.text)}</span>
              <span className="qv-mem-entry__caption">{kindCaption(entry.kind)}</span>
            </li>
          ))}
        </ol>
      )}
    </div>
  );
}
