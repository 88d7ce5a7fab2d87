/**
 * Remembers the results of a pure function of one text, for about the last
 * `limit` texts asked for. A reply that streams in is parsed again on every
 * chunk; its finished lines then cost one lookup each.
 *
 * The texts live in two generations of `limit / 2`: when the newer is full it
 * becomes the older and the older is dropped, so remembering never scans
 * (a Map that drops its first entry on every insert does, once it is full).
 */
export function memoizeByText<T>(compute: (text: string) => T, limit = 4000): (text: string) => T {
  const generation = Math.max(1, Math.floor(limit / 2));
  let newer = new Map<string, T>();
  let older = new Map<string, T>();
  // A remembered text costs one lookup; `has` only tells a remembered undefined from a miss.
  return (text) => {
    const recent = newer.get(text);
    if (recent !== undefined || newer.has(text)) return recent as T;
    const earlier = older.get(text);
    const result = earlier !== undefined || older.has(text) ? (earlier as T) : compute(text);
    if (newer.size >= generation) {
      older = newer;
      newer = new Map();
    }
    newer.set(text, result);
    return result;
  };
}
