// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { createAppStorage, createMemoryStorage } from './app-storage';

describe('application storage', () => {
  it('gets, sets, removes and lists keys over the underlying storage', () => {
    const backing = createMemoryStorage();
    const storage = createAppStorage(() => backing);
    expect(storage.set('notes_user', '{"user_id":"u-1"}')).toBe(true);
    storage.set('cacada_ativa_v1', '{}');
    expect(storage.get('notes_user')).toBe('{"user_id":"u-1"}');
    expect(storage.length()).toBe(2);
    expect(storage.keys().sort()).toEqual(['cacada_ativa_v1', 'notes_user']);
    storage.remove('notes_user');
    expect(storage.get('notes_user')).toBeNull();
    expect(storage.key(0)).toBe('cacada_ativa_v1');
    expect(storage.key(5)).toBeNull();
  });

  const refusing = (): Storage => {
    const fail = () => {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
    return {
      get length(): number {
        return fail();
      },
      clear: fail,
      getItem: fail,
      setItem: fail,
      removeItem: fail,
      key: fail,
    };
  };

  it.each<[string, () => Storage | null]>([
    ['a storage whose every call throws', refusing],
    ['no storage at all', () => null],
    [
      'a window that refuses to hand out its storage',
      () => {
        throw new DOMException('The operation is insecure.', 'SecurityError');
      },
    ],
  ])('answers plainly with %s', (_case, find) => {
    const storage = createAppStorage(find);
    expect(storage.get('notes_user')).toBeNull();
    expect(storage.set('notes_user', 'x')).toBe(false);
    expect(() => storage.remove('notes_user')).not.toThrow();
    expect(storage.key(0)).toBeNull();
    expect(storage.length()).toBe(0);
    expect(storage.keys()).toEqual([]);
  });
});
