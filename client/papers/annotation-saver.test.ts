import { describe, expect, it } from 'vitest';
import { createAnnotationSaver, type SaverTimers } from './annotation-saver';
import type { UserAnnotation } from './paper-types';

const note = (id: string): UserAnnotation => ({ id, kind: 'note', page: 1, text: id });

/** A service whose saves the test answers one by one, keeping the last list it accepted. */
function scriptedService() {
  const calls: { list: UserAnnotation[]; ok(): void; fail(): void }[] = [];
  let stored: UserAnnotation[] = [];
  const save = (list: UserAnnotation[]) =>
    new Promise<void>((resolve, reject) =>
      calls.push({
        list,
        ok: () => {
          stored = list;
          resolve();
        },
        fail: () => reject(new Error('500')),
      }),
    );
  return { calls, save, stored: () => stored };
}

function manualTimers() {
  const due: { run(): void; ms: number }[] = [];
  const timers: SaverTimers = {
    setTimeout: (run, ms) => {
      const entry = { run, ms };
      due.push(entry);
      return entry;
    },
    clearTimeout: (handle) => {
      const i = due.indexOf(handle as (typeof due)[number]);
      if (i >= 0) due.splice(i, 1);
    },
  };
  return { timers, due, fire: () => nth(due.splice(0, 1), 0).run() };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('annotation saver', () => {
  it('keeps one save in flight and sends the newest list after it, so a slow first save never wins', async () => {
    const service = scriptedService();
    const saver = createAnnotationSaver({ save: service.save });
    saver.push([note('a')]);
    saver.push([note('a'), note('b')]);
    saver.push([note('a'), note('b'), note('c')]);
    expect(service.calls).toHaveLength(1);
    nth(service.calls, 0).ok();
    await flush();
    expect(service.calls).toHaveLength(2);
    expect(nth(service.calls, 1).list.map((a) => a.id)).toEqual(['a', 'b', 'c']);
    expect(saver.unsaved).toBe(true);
    nth(service.calls, 1).ok();
    await flush();
    expect(service.stored().map((a) => a.id)).toEqual(['a', 'b', 'c']);
    expect(saver.unsaved).toBe(false);
  });

  it('retries a failed save with growing waits until the service has the list', async () => {
    const service = scriptedService();
    const clock = manualTimers();
    const marks: boolean[] = [];
    const saver = createAnnotationSaver({ save: service.save, timers: clock.timers, onUnsaved: (u) => marks.push(u) });
    saver.push([note('a')]);
    nth(service.calls, 0).fail();
    await flush();
    expect(clock.due.map((d) => d.ms)).toEqual([1000]);
    clock.fire();
    nth(service.calls, 1).fail();
    await flush();
    expect(clock.due.map((d) => d.ms)).toEqual([2000]);
    saver.push([note('a'), note('b')]);
    expect(service.calls).toHaveLength(2);
    clock.fire();
    expect(nth(service.calls, 2).list.map((a) => a.id)).toEqual(['a', 'b']);
    nth(service.calls, 2).ok();
    await flush();
    expect(service.stored().map((a) => a.id)).toEqual(['a', 'b']);
    expect(marks).toEqual([true, false]);
  });

  it('makes one last try on close instead of waiting for the next retry', async () => {
    const service = scriptedService();
    const clock = manualTimers();
    const saver = createAnnotationSaver({ save: service.save, timers: clock.timers });
    saver.push([note('a')]);
    nth(service.calls, 0).fail();
    await flush();
    const closing = saver.close();
    await flush();
    expect(clock.due).toHaveLength(0);
    expect(service.calls).toHaveLength(2);
    nth(service.calls, 1).ok();
    await closing;
    expect(saver.unsaved).toBe(false);
    expect(saver.pending()).toBeNull();
  });
});

function nth<T>(list: T[], index: number): T {
  const item = list[index];
  if (item === undefined) throw new Error(`no entry ${index}`);
  return item;
}
