// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { CHUNK_RELOAD_KEY, clearReloadGuard, loadWithReloadGuard, type ChunkGuardDeps } from './chunk-guard';

function memoryStorage(): ChunkGuardDeps['storage'] & { data: Map<string, string> } {
  const data = new Map<string, string>();
  return {
    data,
    getItem: (key) => data.get(key) ?? null,
    setItem: (key, value) => void data.set(key, value),
    removeItem: (key) => void data.delete(key),
  };
}

const failing = () => Promise.reject(new Error('Failed to fetch dynamically imported module'));
const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('loadWithReloadGuard', () => {
  it('passes a loaded module through untouched', async () => {
    const storage = memoryStorage();
    const reload = vi.fn();
    await expect(loadWithReloadGuard(() => Promise.resolve('module'), { storage, reload, now: () => 1 })).resolves.toBe(
      'module',
    );
    expect(reload).not.toHaveBeenCalled();
    expect(storage.data.size).toBe(0);
  });

  it('reloads once on the first failure and keeps waiting', async () => {
    const storage = memoryStorage();
    const reload = vi.fn();
    const settled = vi.fn();
    loadWithReloadGuard(failing, { storage, reload, now: () => 1_700_000_000_000 }).then(settled, settled);
    await tick();
    expect(reload).toHaveBeenCalledOnce();
    expect(storage.data.get(CHUNK_RELOAD_KEY)).toBe('1700000000000');
    expect(settled).not.toHaveBeenCalled();
  });

  it('shows the failure when the window already reloaded for it, until the guard is cleared', async () => {
    const storage = memoryStorage();
    storage.setItem(CHUNK_RELOAD_KEY, '1700000000000');
    const reload = vi.fn();
    await expect(loadWithReloadGuard(failing, { storage, reload, now: () => 2 })).rejects.toThrow(
      'Failed to fetch dynamically imported module',
    );
    expect(reload).not.toHaveBeenCalled();

    clearReloadGuard(storage);
    void loadWithReloadGuard(failing, { storage, reload, now: () => 3 });
    await tick();
    expect(reload).toHaveBeenCalledOnce();
  });

  it('shows the failure rather than risk a reload loop when session storage is unusable', async () => {
    const reload = vi.fn();
    const storage = {
      getItem: () => {
        throw new Error('SecurityError');
      },
      setItem: () => {},
      removeItem: () => {},
    };
    await expect(loadWithReloadGuard(failing, { storage, reload, now: () => 1 })).rejects.toThrow();
    expect(reload).not.toHaveBeenCalled();
  });
});
