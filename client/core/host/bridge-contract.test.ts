// The bridge's command list, checked in one place. The host writes its permission
// table and error codes into bridge_contract.json (a host unit test keeps the file
// equal to them); here the page's command table, its error codes, the relay and
// both fake hosts are held to that file.
import { beforeAll, describe, expect, it } from 'vitest';
import e2eFakeHostSource from '../../../e2e/harness/fake-host.browser.js?raw';
import contractText from '../../../host/src/core/bridge_contract.json?raw';
import relaySource from '../../../host/src/platform/bridge_relay.js?raw';
import { commandTable, type WindowLabel } from './commands';
import { HOST_SENT_CODES } from './host-error';
import { installFakeHost } from './testing/fake-host';

interface Contract {
  commands: Record<string, string[]>;
  errorCodes: string[];
}
const contract = JSON.parse(contractText) as Contract;
const LABELS: readonly WindowLabel[] = ['main', 'focus'];

/** Command → sorted window labels, for comparing tables written in any order. */
function grantsOf(table: Readonly<Record<string, readonly string[]>>): Record<string, string[]> {
  return Object.fromEntries(Object.entries(table).map(([command, labels]) => [command, [...labels].sort()]));
}

interface Reply {
  ok: boolean;
  code?: string;
}

let nextId = 1;
/** One call as the page sends it, from the window marked `label`; resolves with the reply. */
function call(win: Window, label: WindowLabel, command: string): Promise<Reply> {
  const id = nextId++;
  if (label === 'focus') win.__QUORVEL_WINDOW__ = 'focus';
  else delete win.__QUORVEL_WINDOW__;
  return new Promise((resolve) => {
    const onReply = (event: MessageEvent<{ quorvel?: string; id?: number } & Reply>) => {
      if (event.data?.quorvel !== 'reply' || event.data.id !== id) return;
      win.removeEventListener('message', onReply);
      resolve(event.data);
    };
    win.addEventListener('message', onReply);
    const data = { quorvel: 'call', id, command, args: {} };
    win.dispatchEvent(new MessageEvent('message', { data, source: win, origin: win.location.origin }));
  });
}

interface FakeUnderTest {
  window: Window;
  grants: () => Readonly<Record<string, readonly string[]>>;
}

/** The end-to-end fake, as the harness sends it to the page: plain script text. */
function installE2eFakeHost(win: Window): FakeUnderTest {
  const load = new Function('window', 'document', `${e2eFakeHostSource}\nreturn installQuorvelFakeHost;`) as (
    win: Window,
    doc: Document,
  ) => (config: object) => void;
  // Notifications permitted, so no granted call is refused for another reason.
  load(win, win.document)({ notificationPermission: 'granted' });
  const handle = (win as Window & { __fakeHost: { grants(): Record<string, string[]> } }).__fakeHost;
  return { window: win, grants: () => handle.grants() };
}

/** The unit fake in a frame of its own, so the two fakes never answer the same call. */
function installUnitFakeHost(): FakeUnderTest {
  const frame = document.createElement('iframe');
  document.body.append(frame);
  const win = frame.contentWindow as Window;
  const host = installFakeHost({}, win);
  return { window: win, grants: () => host.grants };
}

describe('bridge contract: the page against the host', () => {
  it('grants every command to the same windows as the host', () => {
    const page = Object.fromEntries(Object.entries(commandTable).map(([command, spec]) => [command, spec.windows]));
    expect(grantsOf(page)).toEqual(grantsOf(contract.commands));
  });

  it('knows the error codes the host sends, in one list', () => {
    expect([...HOST_SENT_CODES]).toEqual(contract.errorCodes);
  });

  // Plain script, so no type checks its codes: every code it writes must be on the list.
  it.each([
    ['the relay', relaySource, /code: ["']([a-z_]+)["']/g],
    ['the end-to-end fake host', e2eFakeHostSource, /fail\(["']([a-z_]+)["']/g],
  ])('gets from %s only codes of that list', (_name, source, pattern) => {
    const codes = [...source.matchAll(pattern)].map((match) => match[1]);
    expect(codes.length).toBeGreaterThan(0);
    expect(contract.errorCodes).toEqual(expect.arrayContaining(codes));
  });
});

describe.each([
  ['unit', installUnitFakeHost],
  ['end-to-end', () => installE2eFakeHost(window)],
])('bridge contract: the %s fake host', (_name, install) => {
  let fake: FakeUnderTest;
  beforeAll(() => {
    fake = install();
  });

  it('knows the host commands and grants them to the same windows', () => {
    expect(grantsOf(fake.grants())).toEqual(grantsOf(contract.commands));
  });

  it('refuses a command from a window the host refuses it to, and only then', async () => {
    const refused: string[] = [];
    const expected: string[] = [];
    for (const [command, labels] of Object.entries(contract.commands)) {
      for (const label of LABELS) {
        const reply = await call(fake.window, label, command);
        if (!reply.ok && reply.code === 'denied') refused.push(`${command} from ${label}`);
        if (!labels.includes(label)) expected.push(`${command} from ${label}`);
      }
    }
    expect(refused).toEqual(expected);
  });

  it('answers an unknown command with its code', async () => {
    expect(await call(fake.window, 'main', 'format_disk')).toMatchObject({ ok: false, code: 'unknown_command' });
  });
});
