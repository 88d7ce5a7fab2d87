export {
  ACCOUNT_CHANGED,
  accountCache,
  CACHE_VALID_MS,
  createAccountCache,
  type AccountCache,
  type CachedLoad,
  type CacheEntry,
} from './account-cache';
export { DialogBox } from './dialog-box';
export { createLatestWins, useLatestWins, type LatestWins } from './latest-wins';
export { registerLiveRefresh, REFRESH_INTERVAL_MS, type LiveRefresh } from './live-refresh';
export { EmptyPanel, ErrorPanel, LoadingPanel, shortTime, StaleBanner, StatusFrame } from './status-panels';
export { useDialogService, type DialogOptions, type DialogService, type ShownDialog } from './use-dialog-service';
export { useLiveRefresh } from './use-live-refresh';
export { useResume } from './use-resume';
export { Toast } from './toast';
export { TOAST_MS, useToast, type ToastSlot } from './use-toast';
