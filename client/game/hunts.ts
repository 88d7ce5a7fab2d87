// Focus sessions on cards. Pages open the start dialog through `useFocusPicker`
// and hide their focus buttons when it gives none (outside the provider).
export { useFocusPicker, useHunts, HuntProvider, type OpenFocusPicker } from './hunts/hunt-provider';
export { FocusChip } from './hunts/focus-chip';
