export { HOST_UNAVAILABLE, hostPresent, invoke, listen } from './bridge';
export type {
  AppInfo,
  FocusWidgetAction,
  UpdateOffer,
  HostCommand,
  HostEvent,
  NotificationPermission,
} from './commands';
export { HostError, hostErrorCode, type HostErrorCode } from './host-error';
export { openInSystemBrowser } from './external';
export { saveFile, type SaveFileOptions } from './save-file';
export { cancelFocusAlert, scheduleFocusAlert } from './focus-alert';
export {
  cardDisplayName,
  readCardName,
  type CardName,
  clockText,
  FOCUS_SESSION_KEY,
  focusDeadline,
  focusTimes,
  parseFocusSession,
  readFocusSession,
  type FocusSession,
  type FocusTimes,
} from './focus-session';
export { onFocusWidgetAction, sendFocusWidgetAction, showFocusWindow, startWindowDrag } from './focus-widget';
export { notificationPermission, notify } from './notifications';
export { isFocusWindow, onWindowFocusChange } from './window-focus';
