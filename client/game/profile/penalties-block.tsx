import { useId } from 'react';
import { Chip } from '../../core/ui';
import type { Penalty } from '../game-types';
import { effectsText, expiryText } from './profile-figures';
import './penalties-block.css';

export interface PenaltiesBlockProps {
  penalties: Penalty[];
  /** The clock the expiry hours are counted from; now by default. */
  now?: number;
}

/** "DEBUFFS ATIVOS": the penalties in force, drawn only while there are any. */
export function PenaltiesBlock({ penalties, now = Date.now() }: PenaltiesBlockProps) {
  const headingId = useId();
  if (penalties.length === 0) return null;
  return (
    <section className="qv-penalties n-card" aria-labelledby={headingId}>
      <h2 id={headingId} className="n-kicker qv-penalties-heading">
        DEBUFFS ATIVOS
      </h2>
      <ul className="qv-penalties-list">
        {penalties.map((penalty, index) => {
          const expiry = expiryText(penalty.expires_at, now);
          const effects = effectsText(penalty.effects);
          return (
            <li key={penalty.id ?? index} className="qv-penalty">
              <div className="qv-penalty-head">
                <span className="qv-penalty-type">{penalty.penalty_type}</span>
                {penalty.severity !== null && penalty.severity !== undefined && (
                  <Chip tone="bad">{`Sev. ${penalty.severity}`}</Chip>
                )}
                {expiry && <span className="qv-penalty-expiry">{expiry}</span>}
              </div>
              {effects && <p className="qv-penalty-effects">{effects}</p>}
              {penalty.triggered_by && <p className="qv-penalty-cause">{`Causa: ${penalty.triggered_by}`}</p>}
            </li>
          );
        })}
      </ul>
    </section>
  );
}
