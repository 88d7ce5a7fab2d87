// A Storage with a quota, for tests: like the webview's, it counts the characters
// of keys and values and throws QuotaExceededError past its limit.
import { createMemoryStorage } from '../app-storage';

export function createQuotaStorage(limit: number): Storage & { used(): number } {
  const inner = createMemoryStorage();
  const used = () => {
    let total = 0;
    for (let i = 0; i < inner.length; i++) {
      const key = inner.key(i) as string;
      total += key.length + (inner.getItem(key) as string).length;
    }
    return total;
  };
  return {
    get length() {
      return inner.length;
    },
    clear: () => inner.clear(),
    getItem: (key) => inner.getItem(key),
    removeItem: (key) => inner.removeItem(key),
    key: (index) => inner.key(index),
    setItem(key, value) {
      const text = String(value);
      const old = inner.getItem(key);
      const after = used() - (old === null ? 0 : key.length + old.length) + key.length + text.length;
      if (after > limit) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      inner.setItem(key, text);
    },
    used,
  };
}
