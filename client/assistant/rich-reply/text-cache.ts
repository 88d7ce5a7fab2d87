/**
 * Remembers the results of a pure function of one text, up to `limit` texts
 * (the oldest are forgotten first). A reply that streams in is parsed again on
 * every chunk; its finished lines then cost one lookup each.
 */
export function memoizeByText<T>(compute: (text: string) => T, limit = 4000): (text: string) => T {
  const results = new Map<string, T>();
  return (text) => {
    if (results.has(text)) return results.get(text) as T;
    const result = compute(text);
    if (results.size >= limit) {
      const oldest = results.keys().next();
      if (!oldest.done) results.delete(oldest.value);
    }
    results.set(text, result);
    return result;
  };
}
