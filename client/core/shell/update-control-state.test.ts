// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { UpdateOffer } from '../host';
import { updateOffer } from '../host/testing/fake-host';
import { UpdateController, type UpdateHost, type UpdatePhase, type UpdateView } from './update-control-state';

interface Deferred<T> {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (error: Error) => void;
}

function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: Error) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const offer = updateOffer;

/** Lets every promise callback that is already due run. */
const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * A host whose every check, install and restart waits for the test to answer it.
 * Releases always fail, as the host may refuse a handle it already dropped: the
 * controller must not care.
 */
function scriptedHost() {
  const calls: string[] = [];
  const checks: Deferred<UpdateOffer | null>[] = [];
  const installs: Deferred<undefined>[] = [];
  const restarts: Deferred<undefined>[] = [];
  const host: UpdateHost = {
    check: () => {
      calls.push('check');
      const answer = deferred<UpdateOffer | null>();
      checks.push(answer);
      return answer.promise;
    },
    install: (handle) => {
      calls.push(`install ${handle}`);
      const answer = deferred<undefined>();
      installs.push(answer);
      return answer.promise;
    },
    release: (handle) => {
      calls.push(`release ${handle}`);
      return Promise.reject(new Error('Unknown update'));
    },
    restart: () => {
      calls.push('restart');
      const answer = deferred<undefined>();
      restarts.push(answer);
      return answer.promise;
    },
  };
  const views: UpdateView[] = [];
  const controller = new UpdateController(host, (view) => views.push(view));
  const phases = () => views.map((view) => view.phase);
  const lastCheck = () => checks.at(-1) as Deferred<UpdateOffer | null>;
  return { controller, calls, installs, restarts, views, phases, lastCheck };
}

/** A controller that already offers `handle`, as after the first silent check. */
async function offering(handle = 1) {
  const setup = scriptedHost();
  const started = setup.controller.start();
  setup.lastCheck().resolve(offer(handle));
  await started;
  return setup;
}

describe('update checks', () => {
  type Answer = 'offer' | 'none' | 'failure';
  it.each<[string, boolean, Answer, UpdatePhase[]]>([
    // The silent first check never shows "checking" and swallows errors.
    ['silent, update found', true, 'offer', ['available']],
    ['silent, already current', true, 'none', ['idle']],
    ['silent, host failure', true, 'failure', []],
    ['manual, update found', false, 'offer', ['checking', 'available']],
    ['manual, already current', false, 'none', ['checking', 'current']],
    ['manual, host failure', false, 'failure', ['checking', 'error']],
  ])('%s', async (_name, silent, answer, expected) => {
    const { controller, lastCheck, phases, views } = scriptedHost();
    const running = silent ? controller.start() : controller.check();
    if (answer === 'offer') lastCheck().resolve(offer(3, '1.2.0'));
    else if (answer === 'none') lastCheck().resolve(null);
    else lastCheck().reject(new Error('Update check failed: HTTP 502'));
    await running;
    expect(phases()).toEqual(expected);
    if (answer === 'offer') expect(views.at(-1)?.version).toBe('1.2.0');
  });

  it('runs one check for presses made while a check is running, and allows the next once it ends', async () => {
    const { controller, calls, lastCheck } = scriptedHost();
    const silent = controller.start();
    const first = controller.check();
    const second = controller.check();
    expect(calls).toEqual(['check']);
    lastCheck().resolve(null);
    await Promise.all([silent, first, second]);

    const third = controller.check();
    const fourth = controller.check();
    expect(calls).toEqual(['check', 'check']);
    lastCheck().resolve(null);
    await Promise.all([third, fourth]);
  });

  it('does not check while an install runs', async () => {
    const { controller, calls } = await offering(4);
    controller.confirm();
    void controller.install();
    await controller.check();
    expect(calls).toEqual(['check', 'install 4']);
    expect(controller.current.phase).toBe('installing');
  });
});

/** Confirms and fails the install, which leaves the offer's handle kept and the check button shown. */
async function failInstall(setup: ReturnType<typeof scriptedHost>) {
  setup.controller.confirm();
  const installing = setup.controller.install();
  setup.installs.at(-1)?.reject(new Error('Signature does not verify'));
  await installing;
  expect(setup.controller.current.phase).toBe('error');
}

describe('update handles', () => {
  it('releases the previous handle only once a new offer replaces it', async () => {
    const setup = await offering(1);
    await failInstall(setup);

    const next = setup.controller.check();
    expect(setup.calls).toEqual(['check', 'install 1', 'check']);
    setup.lastCheck().resolve(offer(2, '1.0.13'));
    await next;
    expect(setup.calls).toEqual(['check', 'install 1', 'check', 'release 1']);
    expect(setup.controller.current).toEqual({ phase: 'available', version: '1.0.13' });

    // The install then uses the new handle.
    setup.controller.confirm();
    void setup.controller.install();
    expect(setup.calls.at(-1)).toBe('install 2');
  });

  it('drops the kept handle when a new check finds nothing', async () => {
    const setup = await offering(4);
    await failInstall(setup);
    const next = setup.controller.check();
    setup.lastCheck().resolve(null);
    await next;
    expect(setup.calls).toEqual(['check', 'install 4', 'check', 'release 4']);
    expect(setup.controller.current.phase).toBe('current');
    await setup.controller.install();
    expect(setup.calls.filter((call) => call.startsWith('install'))).toHaveLength(1);
  });

  it('does not release a handle the host hands out again', async () => {
    const setup = await offering(5);
    await failInstall(setup);
    const next = setup.controller.check();
    setup.lastCheck().resolve(offer(5));
    await next;
    expect(setup.calls).not.toContain('release 5');
  });

  it('releases the kept handle when the control goes away, and then draws and checks nothing', async () => {
    const { controller, calls, views } = await offering(7);
    controller.dispose();
    expect(calls).toEqual(['check', 'release 7']);
    await controller.check();
    controller.confirm();
    await controller.install();
    expect(calls).toEqual(['check', 'release 7']);
    expect(views).toHaveLength(1);
  });

  it('releases the handle of an answer that arrives after the control went away, and nothing else', async () => {
    const { controller, calls, lastCheck, views } = scriptedHost();
    const running = controller.start();
    controller.dispose();
    lastCheck().resolve(offer(8));
    await running;
    expect(calls).toEqual(['check', 'release 8']);
    expect(views).toEqual([]);
  });

  it('ignores a failed check that ends after the control went away', async () => {
    const { controller, calls, lastCheck, phases } = scriptedHost();
    const running = controller.check();
    controller.dispose();
    lastCheck().reject(new Error('timeout'));
    await running;
    expect(calls).toEqual(['check']);
    expect(phases()).toEqual(['checking']);
  });
});

describe('confirm and install', () => {
  it('"Agora não" keeps the offer and its handle without a new check', async () => {
    const { controller, calls, installs, restarts, phases } = await offering(9);
    controller.confirm();
    controller.dismiss();
    expect(phases()).toEqual(['available', 'confirm', 'available']);
    expect(calls).toEqual(['check']);

    controller.confirm();
    const installing = controller.install();
    expect(phases().at(-1)).toBe('installing');
    // The restart waits for the install to finish.
    await settle();
    expect(calls).toEqual(['check', 'install 9']);
    installs[0]?.resolve(undefined);
    await settle();
    restarts[0]?.resolve(undefined);
    await installing;
    expect(calls).toEqual(['check', 'install 9', 'restart']);
    expect(controller.current.phase).toBe('installing');
  });

  it.each([
    ['the download or signature check fails', 'install'],
    ['the restart fails', 'restart'],
  ] as const)('shows the error when %s', async (_name, failing) => {
    const { controller, calls, installs, restarts } = await offering(2);
    controller.confirm();
    const installing = controller.install();
    if (failing === 'install') {
      installs[0]?.reject(new Error('Signature is missing the signed version'));
    } else {
      installs[0]?.resolve(undefined);
      await settle();
      restarts[0]?.reject(new Error('Not permitted'));
    }
    await installing;
    expect(controller.current.phase).toBe('error');
    expect(calls).toEqual(failing === 'install' ? ['check', 'install 2'] : ['check', 'install 2', 'restart']);
  });

  it('installs nothing without an offered update or while another install runs', async () => {
    const none = scriptedHost();
    const silent = none.controller.start();
    none.lastCheck().resolve(null);
    await silent;
    await none.controller.install();
    expect(none.calls).toEqual(['check']);

    const { controller, calls } = await offering(6);
    controller.confirm();
    void controller.install();
    void controller.install();
    expect(calls).toEqual(['check', 'install 6']);
  });

  it('draws nothing when an install fails after the control went away', async () => {
    const { controller, installs, phases } = await offering(3);
    controller.confirm();
    const installing = controller.install();
    controller.dispose();
    installs[0]?.reject(new Error('Download failed'));
    await installing;
    expect(phases()).toEqual(['available', 'confirm', 'installing']);
  });
});
