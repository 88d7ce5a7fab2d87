// Task lines as the assistant's tools write them, e.g.
//   - (5) Escrever relatório [Doing] — venceu 2024-03-01T09:30 (50h atrás) (ID: a1b2c3)
// and the group headers above them, e.g. **Atrasados** (2):
import { formatDayMonthTime, formatNumber } from './pt-br';
import { isDigit, skipDigits, skipSpaces, skipSpacesBack } from './scan';
import { memoizeByText } from './text-cache';

export interface CardItem {
  difficulty: number;
  title: string;
  /** The name of the board list the card is in. */
  list: string;
  /** The due moment as "dd/mm hh:mm", or null. */
  due: string | null;
  /** "há 2 dias", "em 5h", or null. */
  ago: string | null;
  /** true for "venceu", false for "vence", null when the line has no due part. */
  overdue: boolean | null;
}

export interface GroupHeader {
  title: string;
  count: number;
}

type DuePart = Pick<CardItem, 'due' | 'ago' | 'overdue'>;

const NO_DUE: DuePart = { due: null, ago: null, overdue: null };

function isHexDigit(char: string | undefined): boolean {
  return char !== undefined && /^[0-9a-f]$/i.test(char);
}

/** The line without a trailing "(ID: a1b2c3)" mark. */
function withoutIdMark(line: string): string {
  let at = skipSpacesBack(line, line.length);
  if (line[at - 1] !== ')') return line;
  at = skipSpacesBack(line, at - 1);
  const digitsEnd = at;
  while (isHexDigit(line[at - 1])) at -= 1;
  if (at === digitsEnd) return line;
  at = skipSpacesBack(line, at);
  if (at < 4 || line.slice(at - 4, at).toUpperCase() !== '(ID:') return line;
  return line.slice(0, at - 4);
}

const ISO_MOMENT = /(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})/;
const WRITTEN_MOMENT = /\d{2}\/\d{2} \d{2}:\d{2}/;
const HOURS_MARK = /\((?:em\s*)?(\d+(?:\.\d+)?)h(?:\s*atrás)?\)/;

/** "2024-03-01T09:30" → "01/03 09:30". Tasks share few due moments, so each is formatted once. */
const isoMomentDisplay = memoizeByText((iso) => {
  const [year, month, day, hour, minute] = (ISO_MOMENT.exec(iso) as RegExpExecArray).slice(1).map(Number) as [
    number,
    number,
    number,
    number,
    number,
  ];
  return formatDayMonthTime({ year, month, day, hour, minute });
}, 500);

function dueDisplay(text: string): string | null {
  const iso = ISO_MOMENT.exec(text);
  if (iso) return isoMomentDisplay(iso[0]);
  return WRITTEN_MOMENT.exec(text)?.[0] ?? null;
}

/** "há 2 dias", "em 1 dia", "em 5h" from an hours mark such as "(50h atrás)". */
function relativeText(text: string, overdue: boolean): string | null {
  const mark = HOURS_MARK.exec(text);
  if (!mark) return null;
  const hours = Number(mark[1]);
  const days = Math.floor(hours / 24);
  const amount =
    days >= 2 ? `${formatNumber(days)} dias` : days === 1 ? '1 dia' : `${formatNumber(Math.round(hours))}h`;
  return `${overdue ? 'há' : 'em'} ${amount}`;
}

/** The end of an item line after its list name: nothing, or "— venceu …" / "— vence …". */
function readDuePart(line: string, from: number): DuePart | null {
  let at = skipSpaces(line, from);
  if (at === line.length) return NO_DUE;
  if (line[at] !== '—') return null;
  at = skipSpaces(line, at + 1);
  let overdue: boolean;
  if (line.startsWith('venceu', at)) {
    overdue = true;
    at += 'venceu'.length;
  } else if (line.startsWith('vence', at)) {
    overdue = false;
    at += 'vence'.length;
  } else {
    return null;
  }
  const text = line.slice(at);
  return { due: dueDisplay(text), ago: relativeText(text, overdue), overdue };
}

/** Reads one task line, or null when the line is something else. */
export function parseCardItem(line: string): CardItem | null {
  const body = withoutIdMark(line);
  let at = skipSpaces(body, 0);
  if (body[at] !== '-' && body[at] !== '•') return null;
  at = skipSpaces(body, at + 1);
  if (body[at] !== '(') return null;
  const digitsEnd = skipDigits(body, at + 1);
  if (digitsEnd === at + 1 || body[digitsEnd] !== ')') return null;
  const difficulty = Number(body.slice(at + 1, digitsEnd));

  // The title is as short as it can be: the first "[list]" followed by a valid
  // ending ends it. Each "]" is read once, however many "[" come before it.
  const titleStart = digitsEnd + 1;
  const titleFirstChar = skipSpaces(body, titleStart);
  let close = -1;
  let checkedClose = -1;
  let duePart: DuePart | null = null;
  for (let open = body.indexOf('[', titleStart); open >= 0; open = body.indexOf('[', open + 1)) {
    if (close <= open) close = body.indexOf(']', open + 1);
    if (close < 0) return null;
    if (titleFirstChar >= open || close === open + 1) continue;
    if (close !== checkedClose) {
      checkedClose = close;
      duePart = readDuePart(body, close + 1);
    }
    if (!duePart) continue;
    return {
      difficulty,
      title: body.slice(titleStart, open).trim(),
      list: body.slice(open + 1, close).trim(),
      ...duePart,
    };
  }
  return null;
}

const HEADER_MARKERS = new Set(['🔴', '🟡', '🟢', '⏰', '📋', '⚠', '❗', '\uFE0F']);

/** The index after an optional marker such as "🔴" or "⚠️" and the spaces after it. */
function skipMarker(line: string, from: number): number {
  const marker = String.fromCodePoint(line.codePointAt(from) ?? 0);
  if (!HEADER_MARKERS.has(marker)) return from;
  let at = from + marker.length;
  if (line[at] === '\uFE0F') at += 1;
  return skipSpaces(line, at);
}

/** Reads a group header such as "🔴 **Atrasados** (2):", or null. */
export function parseGroupHeader(line: string): GroupHeader | null {
  const start = skipMarker(line, skipSpaces(line, 0));
  if (!line.startsWith('**', start)) return null;

  let end = skipSpacesBack(line, line.length);
  if (line[end - 1] === ':') end -= 1;
  if (line[end - 1] !== ')') return null;
  const countEnd = end - 1;
  let countStart = countEnd;
  while (isDigit(line[countStart - 1])) countStart -= 1;
  if (countStart === countEnd || line[countStart - 1] !== '(') return null;
  const titleEnd = skipSpacesBack(line, countStart - 1) - 2;
  if (titleEnd < start + 2 || line.slice(titleEnd, titleEnd + 2) !== '**') return null;

  const title = line.slice(start + 2, titleEnd).trim();
  if (title === '') return null;
  return { title, count: Number(line.slice(countStart, countEnd)) };
}
