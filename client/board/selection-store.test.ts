import { describe, expect, it, vi } from 'vitest';
import { createSelectionStore } from './selection-store';

describe('selection store', () => {
  it('tells only the cards whose entry changed, and every-change listeners always', () => {
    const store = createSelectionStore();
    const heard = { a: vi.fn(), b: vi.fn(), c: vi.fn(), all: vi.fn() };
    for (const id of ['a', 'b', 'c'] as const) store.subscribeTo(id, heard[id]);
    store.subscribe(heard.all);
    store.set(new Set(['a', 'b']));
    store.set(new Set(['b', 'c']));
    expect([heard.a.mock.calls.length, heard.b.mock.calls.length, heard.c.mock.calls.length]).toEqual([2, 1, 1]);
    expect(heard.all).toHaveBeenCalledTimes(2);
    // The same set again is no change.
    store.set(store.get());
    expect(heard.all).toHaveBeenCalledTimes(2);
  });

  it('stops telling a listener once it unsubscribes', () => {
    const store = createSelectionStore();
    const listener = vi.fn();
    const stop = store.subscribeTo('a', listener);
    stop();
    store.set(new Set(['a']));
    expect(listener).not.toHaveBeenCalled();
  });
});
