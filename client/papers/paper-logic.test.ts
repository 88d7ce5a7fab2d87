import { describe, expect, it } from 'vitest';
import { ApiError } from '../core/api';
import { createPaperApi } from './paper-api';
import { pageRangeText } from './paper-text';
import type { PaperReview } from './paper-types';
import {
  clearPage,
  cutText,
  inkExtent,
  inkFields,
  isSelection,
  makeAnnotation,
  normalise,
  pageDescription,
  selectionText,
  undoLast,
} from './stage-geometry';

describe('page range of a section', () => {
  const cases: [unknown[] | undefined, number | undefined, string][] = [
    [[3, 3], undefined, 'Pág. 3'],
    [undefined, undefined, 'Pág. 1'],
    [[2, 5, 4], undefined, 'Pág. 2 a 5'],
    [[Number.NaN, 4, Infinity, '7'], undefined, 'Pág. 4'],
    [undefined, 6, 'Pág. 6'],
  ];
  for (const [pages, start, text] of cases) {
    it(`${JSON.stringify(pages)} / ${start} → ${text}`, () => {
      expect(pageRangeText({ pages, start_page: start })).toBe(text);
    });
  }
});

describe('stage selections and annotations', () => {
  const paper: PaperReview = {
    id: 'p1',
    page_count: 5,
    pages_meta: [
      { page: 1, width: 600, height: 800, blocks: [{ id: 'b1', bbox: [0.1, 0.1, 0.9, 0.2], text: 'Bloco um' }] },
      { page: 2, width: 612, height: 792, blocks: [] },
    ],
  };

  it('ignores a drag of 0.02 × 0.01 and takes one of 0.03 × 0.005', () => {
    expect(isSelection(normalise([0.5, 0.5], [0.52, 0.51]))).toBe(false);
    expect(isSelection(normalise([0.5, 0.5], [0.53, 0.505]))).toBe(true);
  });

  it('names the region when no block lies under the box, and joins the blocks that do', () => {
    expect(selectionText([0.1, 0.5, 0.4, 0.6], pageDescription(paper, 3))).toBe('Região selecionada na página 3');
    expect(selectionText([0.2, 0.15, 0.3, 0.5], pageDescription(paper, 1))).toBe('Bloco um');
  });

  it('draws a page missing from pages_meta as a letter page without blocks', () => {
    expect(pageDescription(paper, 4)).toEqual({ page: 4, width: 612, height: 792, blocks: [] });
    expect(inkExtent(pageDescription(paper, 4))).toBe(1294);
  });

  it('cuts marks at 220 characters and zoom texts at 800', () => {
    const long = 'x'.repeat(1000);
    expect(cutText(long, 220)).toHaveLength(220);
    expect(cutText(long, 800)).toHaveLength(800);
  });

  it('stamps a new annotation with a usr id, 4-decimal rectangle, page, colour and time', () => {
    const a = makeAnnotation(
      'highlight',
      { rect: [0.123456, 0.2, 0.3, 0.4], text: 't' },
      { page: 3, color: '#f3b34c', now: new Date(1_700_000_000_000), random: () => 0.5 },
    );
    expect(a).toEqual({
      id: 'usr-1700000000000-iiiii',
      page: 3,
      color: '#f3b34c',
      created_at: '2023-11-14T22:13:20.000Z',
      kind: 'highlight',
      rect: [0.1235, 0.2, 0.3, 0.4],
      text: 't',
    });
  });

  it('drops a pen tap and bounds a stroke', () => {
    expect(inkFields([[0.5, 0.5, 0.5]])).toBeNull();
    expect(
      inkFields([
        [0.1, 0.2, 0.33333],
        [0.3, 0.05, 1],
      ]),
    ).toEqual({
      rect: [0.1, 0.05, 0.3, 0.2],
      points: [
        [0.1, 0.2, 0.333],
        [0.3, 0.05, 1],
      ],
    });
  });

  it('undo removes the last annotation made even when it is on another page; clear keeps other pages', () => {
    const stamp = (page: number) => ({ page, color: '#f3b34c', now: new Date(0) });
    const list = [
      makeAnnotation('note', { rect: [0, 0, 1, 1], text: 'a' }, stamp(2)),
      makeAnnotation('note', { rect: [0, 0, 1, 1], text: 'b' }, stamp(5)),
    ];
    expect(undoLast(list).map((a) => a.text)).toEqual(['a']);
    expect(clearPage(list, 2).map((a) => a.text)).toEqual(['b']);
  });
});

describe('paper upload errors', () => {
  const refusing = (detail: unknown) =>
    createPaperApi({
      request: () => Promise.reject(new ApiError('O serviço respondeu com erro (413).', 413, detail)),
    } as never);
  const file = new File(['%PDF-1.4'], 'a.pdf', { type: 'application/pdf' });

  it('shows the text of a 413 whose detail is an object or a list', async () => {
    await expect(refusing({ message: 'PDF grande demais.' }).uploadPaperReview(file, 5)).rejects.toThrow(
      'PDF grande demais.',
    );
    await expect(refusing([{ msg: 'Limite de 50 MB.' }]).uploadPaperReview(file, 5)).rejects.toThrow(
      'Limite de 50 MB.',
    );
  });

  it('sends one form with the file, the level and force_new, and no JSON content type', async () => {
    let sent: RequestInit | undefined;
    const api = createPaperApi({
      request: (_path: string, init: RequestInit) => {
        sent = init;
        return Promise.resolve({ id: 'new' });
      },
    } as never);
    await api.uploadPaperReview(file, 7);
    const form = sent?.body as FormData;
    expect(form.get('level')).toBe('7');
    expect(form.get('force_new')).toBe('false');
    expect((form.get('file') as File).name).toBe('a.pdf');
    expect(new Headers(sent?.headers).get('content-type')).toBeNull();
  });
});
