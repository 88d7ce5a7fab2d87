import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import type { PaperApi } from './paper-api';
import { PapersPage } from './papers-page';
import type { PaperReview, UserAnnotation } from './paper-types';
import { fakeLive } from './testing';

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
  const saves: UserAnnotation[][] = [];
  let detailCalls = 0;
  const api: PaperApi = {
    listPaperReviews: async () => list,
    getPaperReview: (id) =>
      new Promise((resolve) => {
        detailCalls += 1;
        details.set(String(id), resolve);
      }),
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
    // Saves never answer: they stay pending.
    updatePaperAnnotations: (_id, list) => {
      saves.push(list);
      return new Promise(() => undefined);
    },
  };
  const answer = async (id: string, record: PaperReview) => {
    await act(async () => details.get(id)?.(record));
  };
  return { api, answer, uploads, saves, detailCalls: () => detailCalls };
}

describe('the papers page', () => {
  it('keeps the detail of the paper selected last when an older answer comes late', async () => {
    const a = paper('a', 'Artigo A');
    const b = paper('b', 'Artigo B');
    const s = scripted([a, b]);
    render(<PapersPage api={s.api} live={fakeLive().client} />);
    await userEvent.click(await screen.findByRole('button', { name: /Artigo B/ }));
    await s.answer('b', { ...b, authors: ['Autora B'] });
    await s.answer('a', { ...a, authors: ['Autor A'] });
    expect(screen.getByRole('heading', { name: 'Artigo B' })).toBeTruthy();
    expect(screen.queryByText('Autor A')).toBeNull();
  });

  it('deleting the selected paper selects the first remaining; deleting the last empties the right column', async () => {
    const s = scripted([paper('a', 'Artigo A'), paper('b', 'Artigo B')]);
    render(<PapersPage api={s.api} live={fakeLive().client} />);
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
    render(<PapersPage api={s.api} live={fakeLive().client} />);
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
    render(<PapersPage api={s.api} live={fakeLive().client} />);
    expect(await screen.findByText('Sem aula')).toBeTruthy();
    await s.answer('f', failed);
    expect(screen.queryByRole('button', { name: 'Dar Play na Aula (Voz + PDF)' })).toBeNull();
    expect(screen.getByRole('button', { name: 'Ler o PDF' })).toBeTruthy();
    expect(screen.getByText(/Motivo: tempo esgotado/)).toBeTruthy();
  });

  it('a detail reloaded on a live change keeps the local annotations while their save is pending', async () => {
    const elsewhere: UserAnnotation = {
      id: 'usr-1-fora0',
      kind: 'note',
      page: 1,
      rect: [0.1, 0.6, 0.4, 0.65],
      text: 'De outra janela',
    };
    const a = paper('a', 'Artigo A', { page_count: 1 });
    const s = scripted([a]);
    const live = fakeLive();
    render(<PapersPage api={s.api} live={live.client} />);
    await screen.findByRole('button', { name: /Artigo A/ });
    await s.answer('a', a);
    await userEvent.click(screen.getByRole('button', { name: 'Estudar com o Professor no PDF' }));
    const sheet = screen.getByTestId('paper-sheet');

    // With nothing pending, a list merged elsewhere replaces the shown one.
    let calls = s.detailCalls();
    act(() => live.send('PAPER', 'ANNOTATIONS_SAVED'));
    await waitFor(() => expect(s.detailCalls()).toBe(calls + 1));
    await s.answer('a', { ...a, user_annotations: [elsewhere] });
    expect(screen.getByText('De outra janela')).toBeTruthy();

    // A note of one's own, its save still pending, survives the next reload.
    await userEvent.click(screen.getByRole('button', { name: 'Anotar' }));
    fireEvent.pointerDown(sheet, { clientX: 0, clientY: 0, button: 0, pointerId: 1 });
    await userEvent.type(screen.getByLabelText('Nota para a margem'), 'Minha nota');
    await userEvent.click(screen.getByRole('button', { name: 'Fixar na margem' }));
    expect(s.saves).toHaveLength(1);
    calls = s.detailCalls();
    act(() => live.send('PAPER', 'UPDATED'));
    await waitFor(() => expect(s.detailCalls()).toBe(calls + 1));
    await s.answer('a', { ...a, user_annotations: [elsewhere] });
    expect(screen.getByText('Minha nota')).toBeTruthy();
    expect(screen.getByText('Não salvo')).toBeTruthy();
  });
});
