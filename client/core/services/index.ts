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
export {
  createIdempotencyKeys,
  IDEMPOTENCY_PREFIX,
  idempotencyKeys,
  randomKey,
  type IdempotencyKeys,
} from './idempotency-keys';
export { createLatestWins, useLatestWins, type LatestWins } from './latest-wins';
export { registerLiveRefresh, REFRESH_INTERVAL_MS, type LiveRefresh } from './live-refresh';
export { backoff, byOutcome, every, fromAnswer, type PollDelay, type PollMoment } from './poll-delays';
export {
  createPollRegistry,
  FINAL_STATUSES,
  pollJobs,
  type PollEnd,
  type PollEvent,
  type PollJob,
  type PollOptions,
  type PollRegistry,
} from './poll-job';
export { EmptyPanel, ErrorPanel, LoadingPanel, shortTime, StaleBanner, StatusFrame } from './status-panels';
export { useDialogService, type DialogOptions, type DialogService, type ShownDialog } from './use-dialog-service';
export { useLiveRefresh } from './use-live-refresh';
export { usePollJob, type PollJobState, type UsePollOptions } from './use-poll-job';
export { useResume } from './use-resume';
export { FLOATING_BAR_SPACE, TOAST_LANE, useFloatingBar } from './reserved-height';
export { TOAST_MS, ToastProvider, useToast, type ToastService } from './toast-provider';
