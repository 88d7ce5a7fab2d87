// A small PDF writer for the papers the demo bundles and for tests: pages of
// left-aligned text in the standard Helvetica faces (no embedded font), in
// WinAnsi encoding so that Portuguese accents survive extraction.

export interface PdfLine {
  /** From the page's left and top edges, in points. */
  x: number;
  y: number;
  size: number;
  text: string;
  bold?: boolean;
}

export interface PdfPage {
  width?: number;
  height?: number;
  lines: PdfLine[];
}

export interface PdfDocument {
  title: string;
  author?: string;
  pages: PdfPage[];
}

/** Text as WinAnsi bytes inside a PDF string: Latin-1 letters kept, others as "?". */
function pdfString(text: string): string {
  let out = '';
  for (const char of text) {
    const code = char.codePointAt(0)!;
    const byte = code === 0x2013 || code === 0x2014 ? 0x2d : code < 0x20 || code > 0xff ? 0x3f : code;
    const c = String.fromCharCode(byte);
    out += c === '\\' || c === '(' || c === ')' ? `\\${c}` : c;
  }
  return `(${out})`;
}

function pageContent(page: PdfPage, height: number): string {
  return page.lines
    .map(
      (line) =>
        `BT /${line.bold ? 'F2' : 'F1'} ${line.size} Tf ${line.x.toFixed(2)} ${(height - line.y).toFixed(2)} Td ${pdfString(line.text)} Tj ET`,
    )
    .join('\n');
}

export function writePdf(doc: PdfDocument): Buffer {
  const objects: string[] = [];
  // Object numbers start at 1: the new length is the number.
  const add = (body: string) => objects.push(body);
  const catalog = add('');
  const pagesRef = add('');
  const font = add('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>');
  const bold = add('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>');
  const info = add(
    `<< /Title ${pdfString(doc.title)} /Author ${pdfString(doc.author ?? '')} /Producer (Quorvel demo) >>`,
  );
  const kids: number[] = [];
  for (const page of doc.pages) {
    const width = page.width ?? 612;
    const height = page.height ?? 792;
    const content = pageContent(page, height);
    const stream = add(`<< /Length ${Buffer.byteLength(content, 'latin1')} >>\nstream\n${content}\nendstream`);
    kids.push(
      add(
        `<< /Type /Page /Parent ${pagesRef} 0 R /MediaBox [0 0 ${width} ${height}] ` +
          `/Resources << /Font << /F1 ${font} 0 R /F2 ${bold} 0 R >> >> /Contents ${stream} 0 R >>`,
      ),
    );
  }
  objects[catalog - 1] = `<< /Type /Catalog /Pages ${pagesRef} 0 R >>`;
  objects[pagesRef - 1] = `<< /Type /Pages /Kids [${kids.map((k) => `${k} 0 R`).join(' ')}] /Count ${kids.length} >>`;

  let out = '%PDF-1.4\n%\xe2\xe3\xcf\xd3\n';
  const offsets: number[] = [];
  objects.forEach((body, index) => {
    offsets.push(Buffer.byteLength(out, 'latin1'));
    out += `${index + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = Buffer.byteLength(out, 'latin1');
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) out += `${String(offset).padStart(10, '0')} 00000 n \n`;
  out += `trailer\n<< /Size ${objects.length + 1} /Root ${catalog} 0 R /Info ${info} 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, 'latin1');
}

/** Words wrapped to lines of at most `columns` characters. */
export function wrapText(text: string, columns: number): string[] {
  const lines: string[] = [];
  let line = '';
  for (const word of text.split(/\s+/).filter(Boolean)) {
    if (line && line.length + 1 + word.length > columns) {
      lines.push(line);
      line = word;
    } else line = line ? `${line} ${word}` : word;
  }
  if (line) lines.push(line);
  return lines;
}

export interface ArticleSection {
  heading: string;
  paragraphs: string[];
}

export interface Article {
  title: string;
  authors: string[];
  sections: ArticleSection[];
  /** Each numbered section opens a page, as printed articles often do. */
  sectionPerPage?: boolean;
}

/**
 * An article laid out on letter pages: the title and authors on top, then
 * each section's heading and paragraphs, with gaps wide enough that the text
 * extractor sees every paragraph as a block of its own.
 */
export function articlePdf(article: Article): Buffer {
  const pages: PdfPage[] = [];
  let lines: PdfLine[] = [];
  let y = 72;
  const bottom = 740;
  const newPage = () => {
    pages.push({ lines });
    lines = [];
    y = 72;
  };
  const block = (texts: string[], size: number, bold: boolean, gapAfter: number) => {
    const lead = size * 1.35;
    if (y + texts.length * lead > bottom && lines.length > 0) newPage();
    for (const text of texts) {
      lines.push({ x: 72, y: y + size, size, text, bold });
      y += lead;
    }
    y += gapAfter;
  };
  for (const title of wrapText(article.title, 48)) block([title], 18, true, 0);
  y += 14;
  block([article.authors.join(', ')], 11, false, 26);
  for (const [index, section] of article.sections.entries()) {
    if (article.sectionPerPage && index > 0 && /^\d/.test(section.heading) && lines.length > 0) newPage();
    block([section.heading], 13, true, 16);
    for (const paragraph of section.paragraphs) block(wrapText(paragraph, 88), 10, false, 18);
  }
  if (lines.length > 0) newPage();
  return writePdf({ title: article.title, author: article.authors.join(', '), pages });
}
