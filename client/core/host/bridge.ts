// The page side of the native channel. The host's relay script listens for
// {quorvel:"call"} messages on this window and answers each id exactly once with
// {quorvel:"reply"}; host events arrive as {quorvel:"event"}.
import {
  commandTable,
  payloadChecks,
  type CommandArgs,
  type CommandResult,
  type HostCommand,
  type HostEvent,
  type HostEvents,
} from './commands';
import { HostError, isHostErrorCode, type HostErrorCode } from './host-error';

export const HOST_UNAVAILABLE = 'Host indisponível';
export const BAD_HOST_REPLY = 'Resposta inválida do host.';
export const APP_PROTOCOL = 'quorvel:';

interface Pending {
  command: HostCommand;
  resolve: (value: unknown) => void;
  reject: (error: Error) => void;
}

type Reply = { quorvel: 'reply'; id: number } & (
  { ok: true; value: unknown } | { ok: false; error: string; code: HostErrorCode }
);
type EventMessage = { quorvel: 'event'; name: string; payload: unknown };

function asRecord(data: unknown): Record<string, unknown> | null {
  return typeof data === 'object' && data !== null ? (data as Record<string, unknown>) : null;
}

function readReply(data: unknown): Reply | null {
  const msg = asRecord(data);
  if (!msg || msg.quorvel !== 'reply' || typeof msg.id !== 'number') return null;
  if (msg.ok === true) return { quorvel: 'reply', id: msg.id, ok: true, value: msg.value };
  if (msg.ok === false) {
    // A code this page does not know (a newer host) is still a failure.
    const code = isHostErrorCode(msg.code) ? msg.code : 'failed';
    return { quorvel: 'reply', id: msg.id, ok: false, error: String(msg.error ?? ''), code };
  }
  return null;
}

function readEvent(data: unknown): EventMessage | null {
  const msg = asRecord(data);
  if (!msg || msg.quorvel !== 'event' || typeof msg.name !== 'string') return null;
  return { quorvel: 'event', name: msg.name, payload: msg.payload };
}

export interface Bridge {
  invoke<C extends HostCommand>(command: C, args: CommandArgs<C>): Promise<CommandResult<C>>;
  listen<E extends HostEvent>(event: E, handler: (payload: HostEvents[E]) => void): () => void;
}

/** True when a host answers bridge calls: the app scheme, or the test harness's fake host. */
export function hostPresent(win: Window = window): boolean {
  return win.location.protocol === APP_PROTOCOL || win.__QUORVEL_TEST_HOST__ === true;
}

export function createBridge(win: Window): Bridge {
  let nextId = 1;
  const pending = new Map<number, Pending>();
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  let attached = false;

  const onMessage = (event: MessageEvent<unknown>) => {
    // Only this window's relay speaks for the host; frames and other origins do not.
    if (event.source !== win || event.origin !== win.location.origin) return;
    const reply = readReply(event.data);
    if (reply) {
      const call = pending.get(reply.id);
      if (!call) return;
      pending.delete(reply.id);
      if (!reply.ok) call.reject(new HostError(reply.error, reply.code));
      else if (!commandTable[call.command].isResult(reply.value))
        call.reject(new HostError(BAD_HOST_REPLY, 'bad_reply'));
      else call.resolve(reply.value);
      return;
    }
    const hostEvent = readEvent(event.data);
    if (!hostEvent || !(hostEvent.name in payloadChecks)) return;
    const check = payloadChecks[hostEvent.name as HostEvent];
    if (!check(hostEvent.payload)) return;
    for (const handler of [...(listeners.get(hostEvent.name) ?? [])]) handler(hostEvent.payload);
  };

  const attach = () => {
    if (attached) return;
    attached = true;
    win.addEventListener('message', onMessage);
  };

  return {
    invoke(command, args) {
      if (!hostPresent(win)) return Promise.reject(new HostError(HOST_UNAVAILABLE, 'host_unavailable'));
      attach();
      const id = nextId++;
      return new Promise((resolve, reject) => {
        pending.set(id, { command, resolve: resolve as (value: unknown) => void, reject });
        win.postMessage({ quorvel: 'call', id, command, args }, win.location.origin);
      });
    },
    listen(event, handler) {
      attach();
      const set = listeners.get(event) ?? new Set();
      listeners.set(event, set);
      const entry = handler as (payload: unknown) => void;
      set.add(entry);
      return () => {
        set.delete(entry);
      };
    },
  };
}

let pageBridge: Bridge | undefined;
const bridge = (): Bridge => (pageBridge ??= createBridge(window));

export const invoke: Bridge['invoke'] = (command, args) => bridge().invoke(command, args);
export const listen: Bridge['listen'] = (event, handler) => bridge().listen(event, handler);
