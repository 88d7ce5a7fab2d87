// How the text of a failed answer is read from its body's `detail`, which a
// service may send as a text, an object with a message, or a list of items.
import { isRecord } from './answer-shape';

export interface DetailTextOptions {
  /** Also read a list: the `msg` of its items that have one, joined with "; ". */
  lists?: boolean;
}

/** The text a `detail` carries, or null when it carries none (so "[object Object]" never reaches the screen). */
export function detailText(detail: unknown, { lists = false }: DetailTextOptions = {}): string | null {
  if (typeof detail === 'string') return detail;
  if (isRecord(detail)) return typeof detail.message === 'string' ? detail.message : null;
  if (lists && Array.isArray(detail)) {
    const texts = detail
      .map((item) => (isRecord(item) ? item.msg : undefined))
      .filter((msg): msg is string => typeof msg === 'string' && msg !== '');
    return texts.length > 0 ? texts.join('; ') : null;
  }
  return null;
}
