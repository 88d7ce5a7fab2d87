// The exported page as a file: its name carries the title and the UTC time of saving.
import { INK_EXPORT } from '../ink/ink-render';

/** Everything but ASCII letters, digits, underscore, whitespace, "." and "-". */
const UNSAFE_IN_NAME = /[^A-Za-z0-9_\s.-]/g;

/** "{title, unsafe characters removed} {YYYY-MM-DD HH:MM in UTC}.png" */
export function inkFileName(title: string, now: Date): string {
  const stamp = now.toISOString().slice(0, 16).replace('T', ' ');
  return `${title.replace(UNSAFE_IN_NAME, '')} ${stamp}.png`;
}

export function inkFile(image: Blob, title: string, now: Date): File {
  return new File([image], inkFileName(title, now), { type: INK_EXPORT.type });
}
