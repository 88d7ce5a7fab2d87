// A stand-in for the host relay in component and unit tests: it answers the same
// {quorvel:"call"} messages with the same {quorvel:"reply"} shape, refuses what the
// permission table refuses to the calling window, and can emit events.
import {
  commandTable,
  isHostCommand,
  type CommandArgs,
  type CommandResult,
  type HostCommand,
  type HostEvent,
  type HostEvents,
  type SaveFileArgs,
  type UpdateOffer,
  type WindowLabel,
} from '../commands';
import { HostError, type HostErrorCode } from '../host-error';
import { isFocusWindow } from '../window-focus';

type Handler<C extends HostCommand> = (args: CommandArgs<C>) => CommandResult<C> | Promise<CommandResult<C>>;
export type FakeHandlers = { [C in HostCommand]?: Handler<C> };

export interface FakeHostCall {
  command: string;
  args: unknown;
}

export interface FakeHost {
  readonly calls: FakeHostCall[];
  /** What save_file was asked to save, unless the test gave save_file a handler of its own. */
  readonly saved: SaveFileArgs[];
  /** The commands this fake knows and the windows it lets call each. */
  readonly grants: Readonly<Record<string, readonly WindowLabel[]>>;
  /**
   * Replaces or adds one command handler. A handler that throws answers with its
   * message, and with its code when it throws a HostError ("failed" otherwise).
   */
  handle<C extends HostCommand>(command: C, handler: Handler<C>): void;
  emit<E extends HostEvent>(name: E, payload: HostEvents[E]): void;
  uninstall(): void;
}

/** The calling window, as the host's start-up script marks it. */
const labelOf = (win: Window): WindowLabel => (isFocusWindow(win) ? 'focus' : 'main');

const grants: Record<string, readonly WindowLabel[]> = Object.fromEntries(
  Object.entries(commandTable).map(([command, spec]) => [command, spec.windows]),
);

/** The host's gates: the command exists and the calling window may use it. */
function admit(command: string, label: WindowLabel): void {
  if (!isHostCommand(command)) throw new HostError('Unknown command', 'unknown_command');
  if (!commandTable[command].windows.includes(label)) throw new HostError('Not permitted', 'denied');
}

function failure(error: unknown): { error: string; code: HostErrorCode } {
  if (error instanceof HostError) return { error: error.message, code: error.code };
  return { error: error instanceof Error ? error.message : String(error), code: 'failed' };
}

function post(win: Window, data: unknown): void {
  // jsdom's postMessage leaves source and origin empty; the relay's replies carry both.
  win.dispatchEvent(new MessageEvent('message', { data, source: win, origin: win.location.origin }));
}

export function installFakeHost(handlers: FakeHandlers = {}, win: Window = window): FakeHost {
  const table: Record<string, ((args: unknown) => unknown) | undefined> = { ...handlers } as Record<
    string,
    (args: unknown) => unknown
  >;
  const calls: FakeHostCall[] = [];
  const saved: SaveFileArgs[] = [];
  // Commands the fake answers on its own when the test gives no handler.
  const defaults: Record<string, (args: unknown) => unknown> = {
    save_file: (args) => {
      saved.push(args as SaveFileArgs);
      return null;
    },
  };

  const onMessage = (event: MessageEvent<unknown>) => {
    const data = event.data as { quorvel?: unknown; id?: unknown; command?: unknown; args?: unknown } | null;
    if (!data || data.quorvel !== 'call' || typeof data.id !== 'number' || typeof data.command !== 'string') return;
    const { id, command, args } = data;
    calls.push({ command, args });
    const handler = table[command] ?? defaults[command];
    void (async () => {
      try {
        admit(command, labelOf(win));
        // A known command the test gave no handler: as the host answers one it has none for.
        if (!handler) throw new HostError('Not available', 'not_available');
        // The real host sends JSON text; the relay parses it.
        const value: unknown = JSON.parse(JSON.stringify((await handler(args)) ?? null));
        post(win, { quorvel: 'reply', id, ok: true, value });
      } catch (error) {
        post(win, { quorvel: 'reply', id, ok: false, ...failure(error) });
      }
    })();
  };

  win.__QUORVEL_TEST_HOST__ = true;
  win.addEventListener('message', onMessage);

  return {
    calls,
    saved,
    grants,
    handle(command, handler) {
      table[command] = handler as (args: unknown) => unknown;
    },
    emit(name, payload) {
      post(win, { quorvel: 'event', name, payload });
    },
    uninstall() {
      win.removeEventListener('message', onMessage);
      delete win.__QUORVEL_TEST_HOST__;
    },
  };
}

/** Session vault handlers that keep the text in memory, as the real vault keeps it in the secret store. */
export function inMemoryVault(initial: string | null = null): {
  handlers: Pick<FakeHandlers, 'read_session' | 'write_session' | 'delete_session'>;
  stored: () => string | null;
} {
  let stored = initial;
  return {
    handlers: {
      read_session: () => stored,
      write_session: ({ value }) => {
        stored = value;
        return null;
      },
      delete_session: () => {
        stored = null;
        return null;
      },
    },
    stored: () => stored,
  };
}

/** An update as check_update describes it, offered to the running 1.0.11. */
export const updateOffer = (handle: number, version = '1.0.12'): UpdateOffer => ({
  handle,
  version,
  currentVersion: '1.0.11',
  date: '2026-02-01T10:00:00Z',
  body: 'Correções.',
});
