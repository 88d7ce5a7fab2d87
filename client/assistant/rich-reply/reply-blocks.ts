// Cuts a reply into blocks: runs of text lines, lists of task lines (with the
// group header above them) and fenced a2ui blocks carrying widget data.
import { parseCardItem, parseGroupHeader, type CardItem, type GroupHeader } from './card-item';
import { memoizeByText } from './text-cache';

export interface TextBlock {
  type: 'text';
  lines: string[];
}

export interface CardListBlock {
  type: 'cards';
  title: string | null;
  count: number | null;
  items: CardItem[];
}

export interface A2uiBlock {
  type: 'a2ui';
  /** The word after "a2ui:" on the opening fence. */
  kind: string;
  json: string;
}

export type ReplyBlock = TextBlock | CardListBlock | A2uiBlock;

type LineShape =
  | { type: 'fence'; kind: string }
  | { type: 'item'; item: CardItem }
  | { type: 'header'; header: GroupHeader }
  | { type: 'other' };

const FENCE_OPEN = /^```a2ui:([A-Za-z0-9_]+)$/;
const FENCE_CLOSE = '```';

const lineShape = memoizeByText((line): LineShape => {
  const fence = FENCE_OPEN.exec(line.trim());
  if (fence) return { type: 'fence', kind: fence[1] as string };
  const item = parseCardItem(line);
  if (item) return { type: 'item', item };
  const header = parseGroupHeader(line);
  if (header) return { type: 'header', header };
  return { type: 'other' };
});

function sameEntries<T>(a: readonly T[], b: readonly T[]): boolean {
  return a.length === b.length && a.every((entry, index) => entry === b[index]);
}

/**
 * Whether two blocks draw the same. Parsing a streamed reply again gives new
 * blocks; only those that changed are drawn again. Task items read from the
 * same line are the same object (the line cache keeps them).
 */
export function sameBlock(a: ReplyBlock, b: ReplyBlock): boolean {
  switch (a.type) {
    case 'text':
      return b.type === 'text' && sameEntries(a.lines, b.lines);
    case 'cards':
      return b.type === 'cards' && a.title === b.title && a.count === b.count && sameEntries(a.items, b.items);
    case 'a2ui':
      return b.type === 'a2ui' && a.kind === b.kind && a.json === b.json;
  }
}

/** The text line a group header becomes when no task follows it. */
export function headerAsText({ title, count }: GroupHeader): string {
  return `**${title}** (${count})`;
}

/** The reply's lines; a written "\n" (backslash and n) also ends a line. */
export function splitLines(content: string): string[] {
  return content.replaceAll('\\n', '\n').split('\n');
}

export function parseReply(content: string): ReplyBlock[] {
  const blocks: ReplyBlock[] = [];
  let text: string[] = [];
  let header: GroupHeader | null = null;
  let fence: { kind: string; lines: string[] } | null = null;

  const flushText = () => {
    if (text.length > 0) blocks.push({ type: 'text', lines: text });
    text = [];
  };
  const flushHeader = () => {
    if (header) text.push(headerAsText(header));
    header = null;
  };

  for (const line of splitLines(content)) {
    if (fence) {
      if (line.trim() === FENCE_CLOSE) {
        blocks.push({ type: 'a2ui', kind: fence.kind, json: fence.lines.join('\n') });
        fence = null;
      } else {
        fence.lines.push(line);
      }
      continue;
    }
    const shape = lineShape(line);
    if (shape.type === 'fence') {
      flushText();
      fence = { kind: shape.kind, lines: [] };
    } else if (shape.type === 'item') {
      flushText();
      const last = blocks.at(-1);
      if (last?.type === 'cards' && !header) {
        last.items.push(shape.item);
      } else {
        blocks.push({ type: 'cards', title: header?.title ?? null, count: header?.count ?? null, items: [shape.item] });
        header = null;
      }
    } else if (shape.type === 'header') {
      flushText();
      header = shape.header;
    } else {
      flushHeader();
      text.push(line);
    }
  }

  flushHeader();
  // A fence that never closed is shown as the text it is (without its opening line).
  if (fence) text.push(...fence.lines);
  flushText();
  return blocks;
}
