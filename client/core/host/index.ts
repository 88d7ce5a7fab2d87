export { HOST_UNAVAILABLE, hostPresent, invoke, listen } from './bridge';
export type { AppInfo, FocusWidgetAction, UpdateOffer, HostCommand, HostEvent, NotificationPermission } from './commands';
export { openInSystemBrowser } from './external';
export { cancelFocusAlert } from './focus-alert';
export { notificationPermission, notify } from './notifications';
export { isFocusWindow, onWindowFocusChange } from './window-focus';
