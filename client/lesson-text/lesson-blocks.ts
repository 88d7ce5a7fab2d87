// The line blocks of a lesson body: each line on its own is a gap, a
// sub-heading, a bullet, a numbered item or a paragraph.

export type LessonBlock =
  | { kind: 'gap' }
  | { kind: 'heading'; text: string }
  | { kind: 'bullet'; text: string }
  | { kind: 'numbered'; number: string; text: string }
  | { kind: 'paragraph'; text: string };

const HEADING = /^#{1,6}\s/;
const BULLET = /^[-*]\s/;
const NUMBERED = /^(\d+)\.\s/;

export function lessonBlock(line: string): LessonBlock {
  const text = line.trim();
  if (text === '') return { kind: 'gap' };
  if (HEADING.test(text)) {
    // The "#" run ends at the first whitespace, which goes with it.
    return { kind: 'heading', text: text.slice(text.search(/\s/) + 1) };
  }
  if (BULLET.test(text)) return { kind: 'bullet', text: text.slice(2) };
  const numbered = NUMBERED.exec(text);
  if (numbered) return { kind: 'numbered', number: numbered[1] ?? '', text: text.slice(numbered[0].length) };
  return { kind: 'paragraph', text };
}

/** The blocks of a body, one per line. No text reads as empty. */
export function lessonBlocks(text: string | null | undefined): LessonBlock[] {
  if (!text) return [];
  return text.split('\n').map(lessonBlock);
}
