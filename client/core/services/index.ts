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
export { registerLiveRefresh, REFRESH_INTERVAL_MS, type LiveRefresh } from './live-refresh';
export { EmptyPanel, ErrorPanel, LoadingPanel, shortTime, StaleBanner, StatusFrame } from './status-panels';
export { useDialogService, type DialogOptions, type DialogService, type ShownDialog } from './use-dialog-service';
export { useLiveRefresh } from './use-live-refresh';
export { useResume } from './use-resume';
export { FLOATING_BAR_SPACE, TOAST_LANE, useFloatingBar } from './reserved-height';
export { TOAST_MS, ToastProvider, useToast, type ToastService } from './toast-provider';
