import { formatNumber } from './pt-br';
import './points-row.css';

interface PointsRowProps {
  points: number;
  reason: string;
}

/** A change of points: "+20 pontos" in green or "-15 pontos" in red, then why. */
export function PointsRow({ points, reason }: PointsRowProps) {
  const gain = points >= 0;
  return (
    <div className="qv-reply-points">
      <strong className={gain ? 'qv-reply-points-gain' : 'qv-reply-points-loss'}>
        {`${gain ? '+' : ''}${formatNumber(points)} pontos`}
      </strong>
      <span className="qv-reply-points-reason" title={reason}>
        {reason}
      </span>
    </div>
  );
}
