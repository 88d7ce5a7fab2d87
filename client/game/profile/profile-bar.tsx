import type { ProfileBar as ProfileBarFigure } from './profile-figures';
import './profile-bar.css';

/** One labelled bar of the card: "{current}/{max}" over the fill, or "indisponível" when unknown. */
export function ProfileBar({ label, figure, colour }: ProfileBarFigure) {
  return (
    <div className="qv-profile-bar">
      <div className="qv-profile-bar-head">
        <span className="qv-profile-bar-label">{label}</span>
        <span className={figure.available ? 'qv-profile-bar-value' : 'qv-profile-bar-value qv-profile-bar-missing'}>
          {figure.text}
        </span>
      </div>
      <div
        className="n-bar"
        role="progressbar"
        aria-label={label}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={figure.percent}
        aria-valuetext={figure.text}
      >
        <span style={{ width: `${figure.percent}%`, background: colour }} />
      </div>
    </div>
  );
}
