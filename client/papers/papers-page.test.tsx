import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import type { PaperApi } from './paper-api';
import { PapersPage } from './papers-page';
import type { PaperReview } from './paper-types';

const paper = (id: string, title: string, fields: Partial<PaperReview> = {}): PaperReview => ({
  id,
  title,
  page_count: 2,
  sections: [],
  ...fields,
});

/** An api whose detail answers the test releases by hand. */
function scripted(list: PaperReview[]) {
  const details = new Map<string, (p: PaperReview) => void>();
  const uploads: string[] = [];
  const api: PaperApi = {
    listPaperReviews: async () => list,
    getPaperReview: (id) => new Promise((resolve) => details.set(String(id), resolve)),
    uploadPaperReview: async (file) => {
      uploads.push(file.name);
      return list[0] as PaperReview;
    },
    importArxivPaperReview: async () => list[0] as PaperReview,
    regeneratePaperReview: async () => undefined,
    deletePaperReview: async (id) => {
      list = list.filter((p) => p.id !== id);
    },
    getPaperPdfBlob: async () => null,
    updatePaperAnnotations: async () => undefined,
  };
  const answer = async (id: string, record: PaperReview) => {
    await act(async () => details.get(id)?.(record));
  };
  return { api, answer, uploads };
}

describe('the papers page', () => {
  it('keeps the detail of the paper selected last when an older answer comes late', async () => {
    const a = paper('a', 'Artigo A');
    const b = paper('b', 'Artigo B');
    const s = scripted([a, b]);
    render(<PapersPage api={s.api} />);
    await userEvent.click(await screen.findByRole('button', { name: /Artigo B/ }));
    await s.answer('b', { ...b, authors: ['Autora B'] });
    await s.answer('a', { ...a, authors: ['Autor A'] });
    expect(screen.getByRole('heading', { name: 'Artigo B' })).toBeTruthy();
    expect(screen.queryByText('Autor A')).toBeNull();
  });

  it('deleting the selected paper selects the first remaining; deleting the last empties the right column', async () => {
    const s = scripted([paper('a', 'Artigo A'), paper('b', 'Artigo B')]);
    render(<PapersPage api={s.api} />);
    await screen.findByRole('button', { name: /Artigo A/ });
    await s.answer('a', paper('a', 'Artigo A'));
    await userEvent.click(screen.getByRole('button', { name: 'Remover artigo' }));
    await userEvent.click(within(await screen.findByRole('alertdialog')).getByRole('button', { name: 'Remover' }));
    await s.answer('b', paper('b', 'Artigo B'));
    expect(screen.getByRole('heading', { name: 'Artigo B' })).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'Remover artigo' }));
    await userEvent.click(within(await screen.findByRole('alertdialog')).getByRole('button', { name: 'Remover' }));
    expect(await screen.findByText('Dê Play e assista ao Professor apresentando seu artigo no PDF')).toBeTruthy();
  });

  it('uploads the same file twice in a row because the chooser is reset', async () => {
    const s = scripted([paper('a', 'Artigo A')]);
    render(<PapersPage api={s.api} />);
    const chooser = screen.getByTestId('paper-file') as HTMLInputElement;
    const file = new File(['%PDF-1.4'], 'mesmo.pdf', { type: 'application/pdf' });
    await userEvent.upload(chooser, file);
    expect(chooser.value).toBe('');
    await userEvent.upload(chooser, file);
    expect(s.uploads).toEqual(['mesmo.pdf', 'mesmo.pdf']);
  });

  it('a failed lecture shows "Sem aula", hides the play button and offers "Ler o PDF"', async () => {
    const failed = paper('f', 'Falhou', {
      status: 'LESSON_FAILED',
      grounding: { generation: { error: 'tempo esgotado' } },
    });
    const s = scripted([failed]);
    render(<PapersPage api={s.api} />);
    expect(await screen.findByText('Sem aula')).toBeTruthy();
    await s.answer('f', failed);
    expect(screen.queryByRole('button', { name: 'Dar Play na Aula (Voz + PDF)' })).toBeNull();
    expect(screen.getByRole('button', { name: 'Ler o PDF' })).toBeTruthy();
    expect(screen.getByText(/Motivo: tempo esgotado/)).toBeTruthy();
  });
});
