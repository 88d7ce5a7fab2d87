// Timings of the paper pages at scale. The figures are printed; the bounds
// asserted are generous (tens of times the target) so that no machine's speed
// decides the result, while a walk over every page or block still fails.
import { act, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { PaperApi } from './paper-api';
import { InkLayer } from './paper-stage';
import { PapersPage } from './papers-page';
import { fakeLive, figure } from './testing';
import type { PageMeta, PaperReview, UserAnnotation } from './paper-types';

const ms = (start: number) => Math.round((performance.now() - start) * 10) / 10;

function api(list: PaperReview[], detail: () => PaperReview): PaperApi {
  return {
    listPaperReviews: async () => list,
    getPaperReview: async () => detail(),
    uploadPaperReview: async () => detail(),
    importArxivPaperReview: async () => detail(),
    regeneratePaperReview: async () => undefined,
    deletePaperReview: async () => undefined,
    getPaperPdfBlob: async () => null,
    updatePaperAnnotations: async () => undefined,
  };
}

const slim = (i: number): PaperReview => ({
  id: `pr-${i}`,
  title: `Artigo ${i}`,
  level: 5,
  page_count: 12,
  sections: 6,
  zoom_count: i % 3,
});

/** The JSON of a paper of 500 pages with 40 blocks each and a lecture of 250 sections. */
function largeDetailText(): string {
  const pages: PageMeta[] = Array.from({ length: 500 }, (_, p) => ({
    page: p + 1,
    width: 612,
    height: 792,
    blocks: Array.from({ length: 40 }, (_, b) => ({
      id: `p${p + 1}-b${b + 1}`,
      bbox: [0.098, 0.04 + b * 0.023, 0.85, 0.055 + b * 0.023],
      text: `Página ${p + 1}, parágrafo ${b + 1}: medida de convergência e estimativa do erro.`,
    })),
  }));
  const sections = Array.from({ length: 250 }, (_, s) => ({
    id: `s${s}`,
    title: `Seção ${s + 1}`,
    pages: [s * 2 + 1, s * 2 + 2],
    key_takeaway: 'A ideia central da seção.',
    presentation_steps: [1, 2].map((k) => ({
      id: `s${s}-${k}`,
      title: `Passo ${k}`,
      page: s * 2 + k,
      speech_md: 'O Professor explica.',
      camera: { x: 0.1, y: 0.2, w: 0.8, h: 0.1 },
    })),
  }));
  return JSON.stringify({
    id: 'pr-0',
    title: 'Artigo sintético de 500 páginas',
    page_count: 500,
    pages_meta: pages,
    sections,
  });
}

describe('paper pages at scale', () => {
  it('lists 200 papers', async () => {
    const papers = Array.from({ length: 200 }, (_, i) => slim(i));
    const start = performance.now();
    await act(async () => {
      render(<PapersPage api={api(papers, () => slim(0))} live={fakeLive().client} />);
    });
    expect(screen.getByText('Sua biblioteca (200)')).toBeTruthy();
    const took = ms(start);
    figure(`[papers] 200 papers listed in ${took} ms`);
    expect(took).toBeLessThan(3000);
  });

  it('parses the detail of a 500-page paper and draws its overview without reading pages_meta', async () => {
    const text = largeDetailText();
    let metaReads = 0;
    let parseMs = 0;
    const detail = () => {
      const start = performance.now();
      const record = JSON.parse(text) as PaperReview;
      parseMs = ms(start);
      const pages = record.pages_meta;
      Object.defineProperty(record, 'pages_meta', {
        enumerable: true,
        get: () => {
          metaReads += 1;
          return pages;
        },
      });
      return record;
    };
    const blocks = (JSON.parse(text) as PaperReview).pages_meta?.reduce((n, p) => n + (p.blocks?.length ?? 0), 0);
    const start = performance.now();
    await act(async () => {
      render(<PapersPage api={api([slim(0)], detail)} live={fakeLive().client} />);
    });
    expect(screen.getByRole('heading', { name: 'Artigo sintético de 500 páginas' })).toBeTruthy();
    expect(screen.getByText('Roteiro da Aula (250 seções · 500 passos no PDF)')).toBeTruthy();
    const took = ms(start);
    figure(
      `[papers] 500-page detail (${blocks} blocks, ${(text.length / 1e6).toFixed(1)} MB): parsed in ${parseMs} ms, parsed and overview drawn in ${took} ms`,
    );
    expect(metaReads).toBe(0);
    expect(took).toBeLessThan(6000);
  });

  it('draws 300 annotations on one page', () => {
    const ink: UserAnnotation[] = Array.from({ length: 300 }, (_, i) => ({
      id: `usr-${i}-aaaaa`,
      kind: 'ink',
      page: 1,
      points: Array.from({ length: 24 }, (_, k) => [0.1 + k * 0.01, 0.05 + (i % 60) * 0.015 + (k % 3) * 0.002, 0.5]),
    }));
    const start = performance.now();
    const { container } = render(
      <InkLayer annotations={ink} live={null} color="#f3b34c" extent={1294} eraser={false} onErase={() => undefined} />,
    );
    const took = ms(start);
    expect(container.querySelectorAll('path')).toHaveLength(300);
    figure(`[papers] 300 ink strokes (24 points each) drawn in ${took} ms`);
    expect(took).toBeLessThan(1000);
  });
});
