// A stand-in for the host relay in component and unit tests: it answers the same
// {quorvel:"call"} messages with the same {quorvel:"reply"} shape, and can emit events.
import type { CommandArgs, CommandResult, HostCommand, HostEvent, HostEvents, UpdateOffer } from '../commands';

type Handler<C extends HostCommand> = (args: CommandArgs<C>) => CommandResult<C> | Promise<CommandResult<C>>;
export type FakeHandlers = { [C in HostCommand]?: Handler<C> };

export interface FakeHostCall {
  command: string;
  args: unknown;
}

export interface FakeHost {
  readonly calls: FakeHostCall[];
  /** Replaces or adds one command handler; a handler that throws answers with its message. */
  handle<C extends HostCommand>(command: C, handler: Handler<C>): void;
  emit<E extends HostEvent>(name: E, payload: HostEvents[E]): void;
  uninstall(): void;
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

  const onMessage = (event: MessageEvent<unknown>) => {
    const data = event.data as { quorvel?: unknown; id?: unknown; command?: unknown; args?: unknown } | null;
    if (!data || data.quorvel !== 'call' || typeof data.id !== 'number' || typeof data.command !== 'string') return;
    const { id, command, args } = data;
    calls.push({ command, args });
    const handler = table[command];
    void (async () => {
      try {
        if (!handler) throw new Error('Unknown command');
        // The real host sends JSON text; the relay parses it.
        const value: unknown = JSON.parse(JSON.stringify((await handler(args)) ?? null));
        post(win, { quorvel: 'reply', id, ok: true, value });
      } catch (error) {
        post(win, { quorvel: 'reply', id, ok: false, error: error instanceof Error ? error.message : String(error) });
      }
    })();
  };

  win.__QUORVEL_TEST_HOST__ = true;
  win.addEventListener('message', onMessage);

  return {
    calls,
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
