// Host command table as seen from the page: argument and result types per command,
// the windows that may call it, and a shape check for each result (the host's JSON
// is read, never trusted blindly).

export type NotificationPermission = 'granted' | 'denied' | 'default';
export type FocusWidgetAction = 'open' | 'seal' | 'abort' | 'hide';

export interface AppInfo {
  name: string;
  version: string;
}

export interface WindowState {
  focused: boolean;
  visible: boolean;
  width: number;
  height: number;
}

/** An update the host found; `handle` names it in install_update and release_update. */
export interface UpdateOffer {
  handle: number;
  version: string;
  currentVersion: string;
  date: string;
  body: string;
}

/**
 * A file the page is about to download from an object URL it made: the host saves
 * that download (and only an announced one) into the user's Downloads folder.
 */
export interface SaveFileArgs {
  url: string;
  name: string;
  private: boolean;
  openAfter: boolean;
}

type NoArgs = Record<string, never>;

export interface HostCommands {
  read_session: { args: NoArgs; result: string | null };
  write_session: { args: { value: string }; result: null };
  delete_session: { args: NoArgs; result: null };
  schedule_focus: { args: { deadline: number | null }; result: null };
  set_focus_widget: { args: { active: boolean }; result: null };
  focus_widget_action: { args: { action: FocusWidgetAction }; result: null };
  start_window_drag: { args: NoArgs; result: null };
  restart_app: { args: NoArgs; result: null };
  check_update: { args: NoArgs; result: UpdateOffer | null };
  install_update: { args: { handle: number }; result: null };
  release_update: { args: { handle: number }; result: null };
  open_external: { args: { url: string }; result: null };
  notification_permission: { args: NoArgs; result: NotificationPermission };
  request_notification_permission: { args: NoArgs; result: 'granted' | 'denied' };
  show_notification: { args: { title: string; body: string }; result: null };
  save_file: { args: SaveFileArgs; result: null };
  app_info: { args: NoArgs; result: AppInfo };
  window_state: { args: NoArgs; result: WindowState };
}

export type HostCommand = keyof HostCommands;
export type CommandArgs<C extends HostCommand> = HostCommands[C]['args'];
export type CommandResult<C extends HostCommand> = HostCommands[C]['result'];

/** The host's windows, by the label a bridge call is checked against. */
export type WindowLabel = 'main' | 'focus';

const MAIN: readonly WindowLabel[] = ['main'];
const FOCUS: readonly WindowLabel[] = ['focus'];
const BOTH: readonly WindowLabel[] = ['main', 'focus'];

interface CommandSpec<C extends HostCommand> {
  /** The windows the host's permission table lets call it. */
  windows: readonly WindowLabel[];
  /** Whether a reply value has the command's result type. */
  isResult: (value: unknown) => value is CommandResult<C>;
}

const isNull = (value: unknown): value is null => value === null;
const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);
const isOneOf =
  <T extends string>(...options: readonly T[]) =>
  (value: unknown): value is T =>
    typeof value === 'string' && (options as readonly string[]).includes(value);

/** Every command the page may send, mirroring the host's permission table. */
export const commandTable: { readonly [C in HostCommand]: CommandSpec<C> } = {
  read_session: {
    windows: MAIN,
    isResult: (value): value is string | null => value === null || typeof value === 'string',
  },
  write_session: { windows: MAIN, isResult: isNull },
  delete_session: { windows: MAIN, isResult: isNull },
  schedule_focus: { windows: MAIN, isResult: isNull },
  set_focus_widget: { windows: MAIN, isResult: isNull },
  focus_widget_action: { windows: FOCUS, isResult: isNull },
  start_window_drag: { windows: FOCUS, isResult: isNull },
  restart_app: { windows: MAIN, isResult: isNull },
  check_update: {
    windows: MAIN,
    isResult: (value): value is UpdateOffer | null =>
      value === null ||
      (isObject(value) &&
        Number.isSafeInteger(value.handle) &&
        typeof value.version === 'string' &&
        typeof value.currentVersion === 'string' &&
        typeof value.date === 'string' &&
        typeof value.body === 'string'),
  },
  install_update: { windows: MAIN, isResult: isNull },
  release_update: { windows: MAIN, isResult: isNull },
  open_external: { windows: MAIN, isResult: isNull },
  notification_permission: { windows: MAIN, isResult: isOneOf('granted', 'denied', 'default') },
  request_notification_permission: { windows: MAIN, isResult: isOneOf('granted', 'denied') },
  show_notification: { windows: MAIN, isResult: isNull },
  save_file: { windows: MAIN, isResult: isNull },
  app_info: {
    windows: BOTH,
    isResult: (value): value is AppInfo =>
      isObject(value) && typeof value.name === 'string' && typeof value.version === 'string',
  },
  window_state: {
    windows: BOTH,
    isResult: (value): value is WindowState =>
      isObject(value) &&
      typeof value.focused === 'boolean' &&
      typeof value.visible === 'boolean' &&
      typeof value.width === 'number' &&
      typeof value.height === 'number',
  },
};

export function isHostCommand(name: string): name is HostCommand {
  return Object.hasOwn(commandTable, name);
}

/** Host events and their payloads. */
export interface HostEvents {
  'focus-widget:action': string;
  'window:focus': { focused: boolean };
}

export type HostEvent = keyof HostEvents;

export const payloadChecks: { [E in HostEvent]: (value: unknown) => value is HostEvents[E] } = {
  'focus-widget:action': (value): value is string => typeof value === 'string',
  'window:focus': (value): value is { focused: boolean } => isObject(value) && typeof value.focused === 'boolean',
};
