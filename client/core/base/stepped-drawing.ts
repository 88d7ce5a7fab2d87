// Long lists drawn in steps (the board's columns, the notes' columns): how many
// items of each column to draw next, so that one step adds about `step` items
// across the columns still growing.

/** The items of each column to draw after `limit`; Infinity once every column is drawn whole. */
export function nextStepLimit(lengths: readonly number[], limit: number, step: number): number {
  const longest = Math.max(0, ...lengths);
  if (limit >= longest) return Infinity;
  const growing = lengths.filter((length) => length > limit).length;
  return limit + Math.max(1, Math.ceil(step / growing));
}
