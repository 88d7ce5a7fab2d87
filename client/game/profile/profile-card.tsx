import { memo, useId } from 'react';
import { Button, Chip } from '../../core/ui';
import { ATTRIBUTE_CODES, type GameProfile } from '../game-types';
import { AttributeDistribution } from './attribute-distribution';
import { LevelRing } from './level-ring';
import { ProfileBar } from './profile-bar';
import {
  attributeValue,
  classChip,
  coinsText,
  debuffTexts,
  newLevelAvailable,
  profileBars,
  shownTitle,
  streakChipText,
  unspentButtonText,
  unspentPoints,
} from './profile-figures';
import './profile-card.css';

export interface ProfileCardProps {
  profile: GameProfile | null;
  distributionOpen: boolean;
  onToggleDistribution: () => void;
  /** The page's full reload, run after attribute points were distributed. */
  onDistributed: () => unknown;
}

export const MISSING_PROFILE_TEXT = 'Quorvel não encontrou o registro da sua conta. Verifique o data-layer.';

function ProfileCardView({ profile, distributionOpen, onToggleDistribution, onDistributed }: ProfileCardProps) {
  const panelId = useId();
  if (!profile) {
    return (
      <section className="qv-profile-card qv-profile-card-missing n-card">
        <p>{MISSING_PROFILE_TEXT}</p>
      </section>
    );
  }

  const title = shownTitle(profile.title);
  const classInfo = classChip(profile.player_class);
  const coins = coinsText(profile);
  const unspent = unspentPoints(profile);
  const panelShown = distributionOpen && unspent > 0;

  return (
    <section className="qv-profile-card n-card n-corners" aria-label="Seu perfil">
      <div className="qv-profile-card-top">
        <LevelRing profile={profile} />
        <div className="qv-profile-card-identity">
          {title && <h2 className="qv-profile-card-title">{title}</h2>}
          <hr className="n-rule" />
          <div className="qv-profile-card-chips">
            <Chip tone={classInfo.tone ?? 'plain'}>{classInfo.label}</Chip>
            <Chip>{streakChipText(profile.streak_days)}</Chip>
            {coins && <Chip tone="gold">{coins}</Chip>}
            {newLevelAvailable(profile) && (
              <Chip tone="accent" className="n-sys-pulse">
                NOVO NÍVEL DISPONÍVEL
              </Chip>
            )}
            {debuffTexts(profile.debuffs).map((debuff, index) => (
              <Chip key={`${index}-${debuff}`} tone="bad">
                {debuff}
              </Chip>
            ))}
          </div>
        </div>
      </div>

      <div className="qv-profile-card-bars">
        {profileBars(profile).map((bar) => (
          <ProfileBar key={bar.label} {...bar} />
        ))}
      </div>

      <dl className="qv-profile-card-attributes">
        {ATTRIBUTE_CODES.map((code) => (
          <div key={code} className="qv-profile-card-attribute">
            <dt>{code}</dt>
            <dd>{attributeValue(profile, code)}</dd>
          </div>
        ))}
      </dl>

      {unspent > 0 && (
        <Button
          className="qv-profile-card-unspent"
          aria-expanded={panelShown}
          aria-controls={panelShown ? panelId : undefined}
          onClick={onToggleDistribution}
        >
          {unspentButtonText(unspent)}
        </Button>
      )}
      {panelShown && (
        <div id={panelId}>
          <AttributeDistribution profile={profile} onDistributed={onDistributed} />
        </div>
      )}
    </section>
  );
}

/**
 * The user's profile: level ring, title, chips, bars, attributes and the way
 * into the attribute distribution. The page keeps the same profile object
 * while a reload brings nothing new, so the card redraws only on real change.
 */
export const ProfileCard = memo(ProfileCardView);
