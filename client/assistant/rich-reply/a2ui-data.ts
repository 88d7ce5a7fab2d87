// The data of a fenced a2ui block, read field by field: the service's JSON is
// only trusted as far as it has been checked.

export interface QuizQuestion {
  q: string;
  options: string[];
  /** The index of the right option. */
  answer: number;
  explanation: string | null;
}

export interface Flashcard {
  front: string;
  back: string;
}

export type A2uiView =
  | { type: 'quiz'; questions: QuizQuestion[] }
  | { type: 'flashcards'; cards: Flashcard[] }
  /** The block as written, when it cannot be drawn as its widget. */
  | { type: 'raw'; text: string }
  | { type: 'none' };

const RAW_TEXT_MAX = 400;

type Fields = Record<string, unknown>;

function isFields(value: unknown): value is Fields {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The list under `key`: [] when absent, null when it is not a list. */
function listField(data: unknown, key: string): unknown[] | null {
  if (!isFields(data)) return null;
  const value = data[key];
  if (value === undefined || value === null) return [];
  return Array.isArray(value) ? value : null;
}

function readQuestion(value: unknown): QuizQuestion | null {
  if (!isFields(value)) return null;
  const { q, options, answer, explanation } = value;
  if (typeof q !== 'string' || !Array.isArray(options) || options.length === 0) return null;
  if (!options.every((option) => typeof option === 'string')) return null;
  if (typeof answer !== 'number' || !Number.isInteger(answer) || answer < 0 || answer >= options.length) return null;
  if (explanation !== undefined && explanation !== null && typeof explanation !== 'string') return null;
  return { q, options: options as string[], answer, explanation: explanation || null };
}

function readFlashcard(value: unknown): Flashcard | null {
  if (!isFields(value)) return null;
  const { front, back } = value;
  return typeof front === 'string' && typeof back === 'string' ? { front, back } : null;
}

/** Every entry read by `read`, or null as soon as one does not fit. */
function readAll<T>(values: unknown[], read: (value: unknown) => T | null): T[] | null {
  const result: T[] = [];
  for (const value of values) {
    const entry = read(value);
    if (!entry) return null;
    result.push(entry);
  }
  return result;
}

/** The first `limit` characters, never cutting a character in two. */
function firstChars(text: string, limit: number): string {
  let end = 0;
  let count = 0;
  for (const char of text) {
    if (count === limit) break;
    end += char.length;
    count += 1;
  }
  return text.slice(0, end);
}

function rawView(json: string): A2uiView {
  return { type: 'raw', text: firstChars(json, RAW_TEXT_MAX) };
}

/** How an a2ui block is drawn: its widget, its text when the data does not fit, or nothing. */
export function readA2ui(kind: string, json: string): A2uiView {
  let data: unknown;
  try {
    data = JSON.parse(json);
  } catch {
    return rawView(json);
  }
  if (kind === 'quiz') {
    const entries = listField(data, 'questions');
    const questions = entries && readAll(entries, readQuestion);
    if (!questions) return rawView(json);
    return questions.length > 0 ? { type: 'quiz', questions } : { type: 'none' };
  }
  if (kind === 'flashcards') {
    const entries = listField(data, 'cards');
    const cards = entries && readAll(entries, readFlashcard);
    if (!cards) return rawView(json);
    return cards.length > 0 ? { type: 'flashcards', cards } : { type: 'none' };
  }
  return { type: 'none' };
}
