import type { HuntCard } from './game-types';

/** Opens the focus session picker, on a card or (without one) to choose it. */
export type OpenFocusPicker = (card?: HuntCard) => void;

/**
 * The focus session picker, when this version has focus sessions; none
 * otherwise, and the pages hide the buttons that would open it.
 */
export function useFocusPicker(): OpenFocusPicker | null {
  return null;
}
