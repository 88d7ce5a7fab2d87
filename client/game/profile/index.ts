// The profile blocks of "Hoje" and the figures the page may reuse beside them.
export { AttributeDistribution, type AttributeDistributionProps } from './attribute-distribution';
export { DailyBanner, type DailyBannerProps } from './daily-banner';
export { PenaltiesBlock, type PenaltiesBlockProps } from './penalties-block';
export { MISSING_PROFILE_TEXT, ProfileCard, type ProfileCardProps } from './profile-card';
export {
  ATTRIBUTES,
  barFigure,
  classChip,
  coinsText,
  countdownText,
  energyTone,
  levelFill,
  newLevelAvailable,
  plural,
  rankColour,
  shownTitle,
  unspentPoints,
  type AttributeInfo,
  type BarFigure,
  type ChipTone,
} from './profile-figures';
