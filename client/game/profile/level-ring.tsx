import type { CSSProperties } from 'react';
import type { GameProfile } from '../game-types';
import { levelFill, rankColour, ringLabel, ringRankLine } from './profile-figures';
import './level-ring.css';

/** The level inside a ring swept to the share of the level already done. */
export function LevelRing({ profile }: { profile: GameProfile }) {
  const sweep = { '--qv-ring-fill': `${levelFill(profile.exp, profile.exp_to_next)}%` } as CSSProperties;
  return (
    <div className="qv-level-ring" role="img" aria-label={ringLabel(profile)} style={sweep}>
      <div className="qv-level-ring-face" aria-hidden="true">
        <span className="qv-level-ring-kicker">NÍVEL</span>
        <span className="qv-level-ring-level">{profile.level ?? 0}</span>
        <span className="qv-level-ring-rank rank-badge" style={{ color: rankColour(profile.rank) }}>
          {ringRankLine(profile)}
        </span>
      </div>
    </div>
  );
}
