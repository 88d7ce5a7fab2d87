// Where dictated text goes in a field's text: at the selection, with a blank on
// either side where the neighbouring text would otherwise run into it.

export interface Insertion {
  /** The field's new text. */
  value: string;
  /** The cursor position right after the inserted piece (and its trailing blank). */
  cursor: number;
}

const clamp = (position: number, length: number) => Math.min(Math.max(0, Math.trunc(position) || 0), length);

/**
 * Inserts `text` trimmed into `value` over the selection [start, end] (both
 * clamped into the text, end never before start). A blank text inserts nothing:
 * the answer is null.
 */
export function insertDictation(value: string, text: string, start: number, end: number): Insertion | null {
  const piece = text.trim();
  if (piece === '') return null;
  const from = clamp(start, value.length);
  const to = Math.max(from, clamp(end, value.length));
  const before = value.slice(0, from);
  const after = value.slice(to);
  const lead = before !== '' && !/\s$/.test(before) ? ' ' : '';
  const trail = after !== '' && !/^\s/.test(after) ? ' ' : '';
  const inserted = `${lead}${piece}${trail}`;
  return { value: `${before}${inserted}${after}`, cursor: before.length + inserted.length };
}
