// How the text of a failed answer is read from its body's `detail`, which a
// service may send as a text, an object with a message, or a list of items.
import { isRecord } from './answer-shape';
import { serviceErrorText } from './api-error';

export interface DetailTextOptions {
  /** Also read a list: the `msg` of its items that have one, joined with "; ". */
  lists?: boolean;
}

const usable = (text: string): string | null => (text.trim() === '' ? null : text);

/** The text a `detail` carries, or null when it carries none (so "[object Object]" never reaches the screen). */
export function detailText(detail: unknown, { lists = false }: DetailTextOptions = {}): string | null {
  if (typeof detail === 'string') return usable(detail);
  if (isRecord(detail)) return typeof detail.message === 'string' ? usable(detail.message) : null;
  if (lists && Array.isArray(detail)) {
    const texts = detail
      .map((item) => (isRecord(item) ? item.msg : undefined))
      .filter((msg): msg is string => typeof msg === 'string' && msg !== '');
    return texts.length > 0 ? texts.join('; ') : null;
  }
  return null;
}

/**
 * The message of an error answer: the text of its JSON `detail`, else one that
 * names the status. A body that is not JSON (a proxy's page, an empty body)
 * carries no message of the service's own, so its reason phrase is not shown.
 */
export function errorAnswerText(status: number, detail: unknown, json: boolean): string {
  return (json ? detailText(detail) : null) ?? serviceErrorText(status);
}
