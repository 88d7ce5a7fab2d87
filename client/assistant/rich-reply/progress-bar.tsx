import { formatNumber } from './pt-br';
import { progressTone } from './tones';
import './progress-bar.css';

interface ProgressBarProps {
  label: string;
  current: number;
  maximum: number;
  percent: number;
}

/** "EXP  1.200/2.400 · 50%" over a thin bar filled to the percentage. */
export function ProgressBar({ label, current, maximum, percent }: ProgressBarProps) {
  const fill = Math.min(100, Math.max(0, percent));
  return (
    <div className="qv-reply-progress">
      <div className="qv-reply-progress-head">
        <span className="qv-reply-progress-label">{label}</span>
        <span className="qv-reply-progress-value">
          {`${formatNumber(current)}/${formatNumber(maximum)} · ${formatNumber(percent)}%`}
        </span>
      </div>
      <div
        className="n-bar"
        role="progressbar"
        aria-label={label}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={fill}
      >
        <span className={`qv-reply-progress-fill qv-reply-fill-${progressTone(label)}`} style={{ width: `${fill}%` }} />
      </div>
    </div>
  );
}
