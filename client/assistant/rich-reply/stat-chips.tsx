import type { Stat } from './text-line';
import { formatNumber } from './pt-br';
import './stat-chips.css';

/** A row of attribute chips: "💪 STR 12". */
export function StatChips({ stats }: { stats: Stat[] }) {
  return (
    <div className="qv-reply-stats">
      {stats.map((stat, index) => (
        <span key={index} className="n-chip qv-reply-stat">
          {stat.symbol}
          <span className="qv-reply-stat-code">{stat.code}</span>
          <strong className="qv-reply-stat-value">{formatNumber(Number(stat.value))}</strong>
        </span>
      ))}
    </div>
  );
}
