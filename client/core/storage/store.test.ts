import { afterEach, describe, expect, it, vi } from 'vitest';
import { createAppStorage } from './app-storage';
import { onStorageWriteFailed, resetStorageNotice, storeWithEviction } from './store';
import { createQuotaStorage } from './testing/quota-storage';

afterEach(() => resetStorageNotice());

/** A storage of `limit` characters already holding `items`, oldest first. */
function filled(limit: number, items: Record<string, string>) {
  const raw = createQuotaStorage(limit);
  for (const [key, value] of Object.entries(items)) raw.setItem(key, value);
  return { raw, storage: createAppStorage(() => raw) };
}

describe('storeWithEviction', () => {
  it.each<{
    case: string;
    limit: number;
    items: Record<string, string>;
    evictable: string[];
    value: string;
    stored: boolean;
    left: string[];
  }>([
    {
      case: 'room enough: nothing removed',
      limit: 100,
      items: { a: 'x'.repeat(20) },
      evictable: ['a'],
      value: 'y'.repeat(10),
      stored: true,
      left: ['a', 'new'],
    },
    {
      case: 'full: the oldest goes, just enough',
      limit: 40,
      items: { a: 'x'.repeat(15), b: 'x'.repeat(15) },
      evictable: ['a', 'b'],
      value: 'y'.repeat(10),
      stored: true,
      left: ['b', 'new'],
    },
    {
      case: 'full: several oldest go',
      limit: 40,
      items: { a: 'x'.repeat(9), b: 'x'.repeat(9), c: 'x'.repeat(9) },
      evictable: ['a', 'b', 'c'],
      value: 'y'.repeat(20),
      stored: true,
      left: ['c', 'new'],
    },
    {
      case: 'only its own keys are evicted',
      limit: 40,
      items: { mine: 'x'.repeat(10), theirs: 'x'.repeat(20) },
      evictable: ['mine'],
      value: 'y'.repeat(20),
      stored: false,
      left: ['theirs'],
    },
    {
      case: 'nothing evictable',
      limit: 30,
      items: { a: 'x'.repeat(25) },
      evictable: [],
      value: 'y'.repeat(10),
      stored: false,
      left: ['a'],
    },
    {
      case: 'larger than the whole quota',
      limit: 30,
      items: { a: 'x'.repeat(5) },
      evictable: ['a'],
      value: 'y'.repeat(40),
      stored: false,
      left: [],
    },
  ])('$case', ({ limit, items, evictable, value, stored, left }) => {
    const { raw, storage } = filled(limit, items);
    expect(storeWithEviction('new', value, { feature: 'test', storage, evictable: () => evictable })).toBe(stored);
    expect(storage.keys().sort()).toEqual([...left].sort());
    expect(raw.used()).toBeLessThanOrEqual(limit);
  });

  it('never removes the key being written to make room for itself', () => {
    const { storage } = filled(30, { draft: 'x'.repeat(10), old: 'x'.repeat(10) });
    expect(
      storeWithEviction('draft', 'y'.repeat(24), { feature: 'drafts', storage, evictable: () => ['draft', 'old'] }),
    ).toBe(true);
    expect(storage.get('draft')).toBe('y'.repeat(24));
    expect(storage.get('old')).toBeNull();
  });

  it('tells the user once per session, not once per keystroke', () => {
    const { storage } = filled(10, { a: 'x'.repeat(8) });
    const notice = vi.fn();
    for (const text of ['O', 'Ol', 'Olá', 'Olá!']) {
      expect(storeWithEviction('draft', text.repeat(5), { feature: 'drafts', storage, notice })).toBe(false);
    }
    expect(notice).toHaveBeenCalledTimes(1);
    expect(notice).toHaveBeenCalledWith({ feature: 'drafts' });
  });

  it('raises the notice as a window event by default', () => {
    const { storage } = filled(10, { a: 'x'.repeat(8) });
    const heard = vi.fn();
    const stop = onStorageWriteFailed(heard);
    storeWithEviction('k', 'y'.repeat(20), { feature: 'notes', storage });
    storeWithEviction('k', 'y'.repeat(20), { feature: 'notes', storage });
    stop();
    expect(heard).toHaveBeenCalledTimes(1);
    expect(heard).toHaveBeenCalledWith({ feature: 'notes' });
  });
});
