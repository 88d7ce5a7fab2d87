import { memo } from 'react';
import type { FeedEntry } from './activity-feed';

/** "ATIVIDADE RECENTE": live events above the points log. */
export const ActivityCard = memo(function ActivityCard({ entries }: { entries: readonly FeedEntry[] }) {
  return (
    <section className="n-card qv-overview-card" aria-labelledby="qv-overview-activity">
      <header className="qv-overview-card-head">
        <h2 id="qv-overview-activity" className="n-kicker">
          Atividade recente
        </h2>
      </header>
      {entries.length === 0 ? (
        <p className="qv-overview-empty">Suas próximas atividades aparecerão aqui.</p>
      ) : (
        <ol className="qv-overview-list qv-feed">
          {entries.map((entry) => (
            <li key={entry.id} className="qv-feed-entry">
              <span className="qv-feed-dot" style={{ background: entry.colour }} aria-hidden="true" />
              <span className="qv-feed-time">{entry.time}</span>
              <span className="qv-feed-text">
                {entry.text}
                {entry.detail ? <span className="qv-feed-detail">{entry.detail}</span> : null}
              </span>
            </li>
          ))}
        </ol>
      )}
    </section>
  );
});
