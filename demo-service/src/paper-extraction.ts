// Reading a PDF with Debian's poppler-utils: `pdfinfo` for the page count and
// title, `pdftotext -bbox-layout` for the text blocks with their boxes and
// `pdftoppm -png` for page images. Every tool runs through execFile with fixed
// arguments on a file the service named itself, never through a shell.
import { execFile } from 'node:child_process';
import { readFile, stat } from 'node:fs/promises';
import { promisify } from 'node:util';

const run = promisify(execFile);
const TOOL_TIMEOUT_MS = 60_000;
const MAX_TOOL_OUTPUT = 64 * 1024 * 1024;

export interface PageBlock {
  id: string;
  /** [x0, y0, x1, y1] as fractions of the page, origin at the top left. */
  bbox: [number, number, number, number];
  text: string;
}

export interface PageMeta {
  page: number;
  width: number;
  height: number;
  blocks: PageBlock[];
}

export interface PdfFacts {
  title: string;
  pageCount: number;
  pages: PageMeta[];
}

export class UnreadablePdf extends Error {}

const round4 = (value: number) => Math.round(value * 10_000) / 10_000;
const clamp01 = (value: number) => Math.min(1, Math.max(0, value));

const ENTITIES: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
function decodeEntities(text: string): string {
  return text.replace(/&(#x[0-9a-f]+|#\d+|[a-z]+);/gi, (whole, name: string) => {
    if (name.startsWith('#x') || name.startsWith('#X')) return String.fromCodePoint(parseInt(name.slice(2), 16));
    if (name.startsWith('#')) return String.fromCodePoint(parseInt(name.slice(1), 10));
    return ENTITIES[name] ?? whole;
  });
}

const attr = (tag: string, name: string) => Number(new RegExp(`${name}="([-0-9.]+)"`).exec(tag)?.[1] ?? NaN);

/** The pages of `pdftotext -bbox-layout` output, each with its blocks' texts and boxes. */
export function parseBboxLayout(xhtml: string): PageMeta[] {
  const pages: PageMeta[] = [];
  const pagePattern = /<page\b([^>]*)>([\s\S]*?)<\/page>/g;
  for (const pageMatch of xhtml.matchAll(pagePattern)) {
    const width = attr(pageMatch[1]!, 'width') || 612;
    const height = attr(pageMatch[1]!, 'height') || 792;
    const number = pages.length + 1;
    const blocks: PageBlock[] = [];
    for (const blockMatch of pageMatch[2]!.matchAll(/<block\b([^>]*)>([\s\S]*?)<\/block>/g)) {
      const words = [...blockMatch[2]!.matchAll(/<word\b[^>]*>([\s\S]*?)<\/word>/g)].map((w) => decodeEntities(w[1]!));
      const text = words.join(' ').trim();
      if (!text) continue;
      const tag = blockMatch[1]!;
      blocks.push({
        id: `p${number}-b${blocks.length + 1}`,
        bbox: [
          round4(clamp01(attr(tag, 'xMin') / width)),
          round4(clamp01(attr(tag, 'yMin') / height)),
          round4(clamp01(attr(tag, 'xMax') / width)),
          round4(clamp01(attr(tag, 'yMax') / height)),
        ],
        text,
      });
    }
    pages.push({ page: number, width: Math.round(width), height: Math.round(height), blocks });
  }
  return pages;
}

/** The page count and title `pdfinfo` reports; throws UnreadablePdf when it cannot read the file. */
export async function pdfInfo(file: string): Promise<{ pages: number; title: string }> {
  try {
    const { stdout } = await run('pdfinfo', [file], { timeout: TOOL_TIMEOUT_MS, encoding: 'utf8' });
    const pages = Number(/^Pages:\s+(\d+)/m.exec(stdout)?.[1] ?? 0);
    const title = /^Title:\s+(.*)$/m.exec(stdout)?.[1]?.trim() ?? '';
    if (!(pages > 0)) throw new UnreadablePdf('sem páginas');
    return { pages, title };
  } catch (error) {
    if (error instanceof UnreadablePdf) throw error;
    throw new UnreadablePdf('pdfinfo falhou');
  }
}

export async function extractPdf(file: string): Promise<PdfFacts> {
  const info = await pdfInfo(file);
  let stdout: string;
  try {
    ({ stdout } = await run('pdftotext', ['-bbox-layout', '-enc', 'UTF-8', file, '-'], {
      timeout: TOOL_TIMEOUT_MS,
      maxBuffer: MAX_TOOL_OUTPUT,
      encoding: 'utf8',
    }));
  } catch {
    throw new UnreadablePdf('pdftotext falhou');
  }
  return { title: info.title, pageCount: info.pages, pages: parseBboxLayout(stdout) };
}

/**
 * The PNG of one page at `scale` (1 = 72 dpi), written to `target` by
 * pdftoppm unless an earlier call made it already; answers its bytes.
 */
export async function renderPage(file: string, page: number, scale: number, target: string): Promise<Buffer> {
  const made = await stat(target).then(
    (s) => s.size > 0,
    () => false,
  );
  if (!made) {
    const dpi = String(Math.round(72 * scale));
    const prefix = target.replace(/\.png$/, '');
    await run('pdftoppm', ['-f', String(page), '-l', String(page), '-r', dpi, '-png', '-singlefile', file, prefix], {
      timeout: TOOL_TIMEOUT_MS,
    });
  }
  return readFile(target);
}
