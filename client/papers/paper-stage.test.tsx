import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ApiError, type RequestFunction } from '../core/api';
import { createMediaCache, createObjectUrlOwner } from '../core/media';
import { fakeObjectUrls } from '../core/media/testing';
import { PAGE_CACHE_ENTRIES, PaperStage, stepWindow } from './paper-stage';
import type * as Handwriting from '../handwriting';
import type { PaperReview, UserAnnotation } from './paper-types';
import { figure } from './testing';

// The outline function counted, to see which strokes a render outlines again.
const outlined = vi.hoisted(() => ({ count: 0 }));
vi.mock('../handwriting', async (actual) => {
  const real = await actual<typeof Handwriting>();
  return {
    ...real,
    inkStrokeOutline: (...args: Parameters<typeof real.inkStrokeOutline>) => {
      outlined.count += 1;
      return real.inkStrokeOutline(...args);
    },
  };
});

const paper = (pages: number, fields: Partial<PaperReview> = {}): PaperReview => ({
  id: 'p1',
  title: 'Ondas',
  has_pdf: true,
  pdf_filename: 'ondas.pdf',
  page_count: pages,
  pages_meta: [
    { page: 1, width: 612, height: 792, blocks: [{ id: 'b1', bbox: [0.1, 0.1, 0.9, 0.2], text: 'A onda viaja.' }] },
  ],
  sections: [],
  ...fields,
});

/** Page images answered at once, one blob per path, with counted object URLs behind the cache. */
function imageService() {
  const urls = fakeObjectUrls();
  const cache = createMediaCache({ maxEntries: PAGE_CACHE_ENTRIES, owner: createObjectUrlOwner(urls.api) });
  const asked: string[] = [];
  const request = (async (path: string) => {
    asked.push(path);
    return new Blob([path], { type: 'image/png' });
  }) as RequestFunction;
  return { urls, cache, asked, request };
}

const flush = () => act(async () => undefined);

/** A pointer gesture over the sheet, in page fractions of a sheet placed at 0,0 with 670 × 867 px. */
function gesture(points: [number, number][]) {
  const sheet = screen.getByTestId('paper-sheet');
  sheet.getBoundingClientRect = () => ({ left: 0, top: 0, width: 670, height: 867 }) as DOMRect;
  const at = ([x, y]: [number, number]) => ({ clientX: x * 670, clientY: y * 867, button: 0, pointerId: 1 });
  const [first, ...rest] = points;
  fireEvent.pointerDown(sheet, at(first ?? [0, 0]));
  for (const point of rest) fireEvent.pointerMove(sheet, at(point));
  fireEvent.pointerUp(sheet, at(points[points.length - 1] ?? [0, 0]));
}

describe('the PDF stage', () => {
  it('shows the text sheet with the page blocks when the page image fails', async () => {
    const request = (() => Promise.reject(new ApiError('O serviço respondeu com erro (500).', 500))) as RequestFunction;
    const cache = createMediaCache({ owner: createObjectUrlOwner(fakeObjectUrls().api) });
    render(
      <PaperStage paper={paper(1)} annotations={[]} onAnnotations={() => undefined} request={request} cache={cache} />,
    );
    await flush();
    expect(screen.queryByRole('img')).toBeNull();
    expect(screen.getByText('A onda viaja.')).toBeTruthy();
    expect(screen.getByText('ondas.pdf')).toBeTruthy();
    expect(screen.queryByText('Renderizando PDF...')).toBeNull();
  });

  it('stores nothing for a pen tap and one ink annotation for a stroke', async () => {
    const s = imageService();
    const saved: UserAnnotation[][] = [];
    render(
      <PaperStage
        paper={paper(1)}
        annotations={[]}
        onAnnotations={(list) => saved.push(list)}
        request={s.request}
        cache={s.cache}
      />,
    );
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Escrever' }));
    gesture([[0.5, 0.5]]);
    expect(saved).toEqual([]);
    gesture([
      [0.2, 0.3],
      [0.25, 0.32],
      [0.3, 0.35],
    ]);
    expect(saved).toHaveLength(1);
    expect(saved[0]?.[0]).toMatchObject({ kind: 'ink', page: 1, rect: [0.2, 0.3, 0.3, 0.35] });
  });

  it('undo on page 2 removes the annotation made last on page 5', async () => {
    const s = imageService();
    const onAnnotations = vi.fn();
    const list: UserAnnotation[] = [
      { id: 'usr-1-aaaaa', kind: 'note', page: 2, rect: [0.1, 0.1, 0.3, 0.2], text: 'dois' },
      { id: 'usr-2-bbbbb', kind: 'note', page: 5, rect: [0.1, 0.1, 0.3, 0.2], text: 'cinco' },
    ];
    render(
      <PaperStage
        paper={paper(6)}
        annotations={list}
        onAnnotations={onAnnotations}
        request={s.request}
        cache={s.cache}
      />,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Próxima página do PDF' }));
    await flush();
    expect(screen.getByText('Pág. 2/6')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Desfazer última anotação' }));
    expect(onAnnotations).toHaveBeenCalledWith([list[0]]);
  });

  it('paging through a 500-page paper holds at most a dozen page images, and each turn to a prefetched page hits the cache', async () => {
    const s = imageService();
    render(
      <PaperStage
        paper={paper(500)}
        annotations={[]}
        onAnnotations={() => undefined}
        request={s.request}
        cache={s.cache}
      />,
    );
    await flush();
    const next = screen.getByRole('button', { name: 'Próxima página do PDF' });
    let most = 0;
    for (let page = 2; page <= 500; page++) {
      fireEvent.click(next);
      // The prefetched page is on the sheet in the same render, before any answer arrives.
      expect(screen.getByRole('img', { name: `Página ${page} de 500` })).toBeTruthy();
      await flush();
      most = Math.max(most, s.cache.size, s.urls.live.size);
    }
    expect(most).toBeLessThanOrEqual(PAGE_CACHE_ENTRIES);
    // Each page is fetched once: the first, then one prefetch per turn.
    expect(s.asked).toHaveLength(500);
    figure(`[papers] 500 pages paged: at most ${most} object URLs held (cache size ${s.cache.size})`);
  });

  it('outlines stored strokes once: not again while a live stroke is drawn, nor when one more is added', async () => {
    const s = imageService();
    const stroke = (i: number): UserAnnotation => ({
      id: `usr-${i}-aaaaa`,
      kind: 'ink',
      page: 1,
      points: [
        [0.1, 0.01 * i, 0.5],
        [0.3, 0.01 * i + 0.005, 0.5],
      ],
    });
    const stored = Array.from({ length: 50 }, (_, i) => stroke(i));
    const view = (list: UserAnnotation[]) => (
      <PaperStage
        paper={paper(1)}
        annotations={list}
        onAnnotations={() => undefined}
        request={s.request}
        cache={s.cache}
      />
    );
    const { rerender } = render(view(stored));
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Escrever' }));
    const sheet = screen.getByTestId('paper-sheet');
    outlined.count = 0;
    fireEvent.pointerDown(sheet, { clientX: 10, clientY: 10, button: 0, pointerId: 1 });
    for (let k = 1; k <= 5; k++) fireEvent.pointerMove(sheet, { clientX: 10 + k * 5, clientY: 12, pointerId: 1 });
    // Only the live stroke is outlined, once per render.
    expect(outlined.count).toBeLessThanOrEqual(6);
    fireEvent.pointerCancel(sheet, { pointerId: 1 });
    outlined.count = 0;
    rerender(view([...stored, stroke(50)]));
    expect(outlined.count).toBe(1);
    expect(document.querySelectorAll('path[data-annotation]')).toHaveLength(51);
  });

  it("outlines the next page's strokes ahead, so the turn to it outlines none", async () => {
    const s = imageService();
    const strokes: UserAnnotation[] = Array.from({ length: 20 }, (_, i) => ({
      id: `usr-${i}-bbbbb`,
      kind: 'ink',
      page: 2,
      points: [
        [0.1, 0.02 * i, 0.5],
        [0.4, 0.02 * i + 0.01, 0.5],
      ],
    }));
    outlined.count = 0;
    render(
      <PaperStage
        paper={paper(3)}
        annotations={strokes}
        onAnnotations={() => undefined}
        request={s.request}
        cache={s.cache}
      />,
    );
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(outlined.count).toBe(20);
    fireEvent.click(screen.getByRole('button', { name: 'Próxima página do PDF' }));
    await flush();
    expect(document.querySelectorAll('path[data-annotation]')).toHaveLength(20);
    expect(outlined.count).toBe(20);
  });

  it('a lecture of hundreds of steps shows a window of step buttons with previous and next', async () => {
    const s = imageService();
    const sections = Array.from({ length: 250 }, (_, k) => ({
      title: `Seção ${k + 1}`,
      presentation_steps: [{ title: `Passo da seção ${k + 1}`, page: 1 }, { page: 1 }],
    }));
    render(
      <PaperStage
        paper={paper(1, { sections })}
        annotations={[]}
        onAnnotations={() => undefined}
        request={s.request}
        cache={s.cache}
      />,
    );
    await flush();
    const stepButtons = () => screen.getAllByRole('button', { name: /^Passo \d+$/ }).map((b) => b.textContent);
    expect(stepButtons()).toEqual([
      'Passo 1',
      'Passo 2',
      'Passo 3',
      'Passo 4',
      'Passo 5',
      'Passo 6',
      'Passo 7',
      'Passo 8',
      'Passo 9',
    ]);
    expect(screen.getByText('de 500')).toBeTruthy();
    for (let k = 0; k < 7; k++) fireEvent.click(screen.getByRole('button', { name: 'Próximo passo' }));
    expect(stepButtons()).toEqual([
      'Passo 4',
      'Passo 5',
      'Passo 6',
      'Passo 7',
      'Passo 8',
      'Passo 9',
      'Passo 10',
      'Passo 11',
      'Passo 12',
    ]);
    expect(stepWindow(5, 4)).toEqual([0, 1, 2, 3, 4]);
    expect(stepWindow(500, 499)).toEqual([491, 492, 493, 494, 495, 496, 497, 498, 499]);
  });
});
