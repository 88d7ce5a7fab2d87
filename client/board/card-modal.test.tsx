import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import type { DialogOptions } from '../core/services';
import { CardModal, DISCARD_QUESTION, type CloseReason } from './card-modal';
import { card, scriptedBoardApi } from './testing';

/** The editor over a card with no difficulty (the editor shows 2) and a description; `answer` settles its question. */
function renderEditor() {
  let answer: (discard: boolean) => void = () => undefined;
  const confirm = vi.fn(
    (_message: string, _options: DialogOptions) =>
      new Promise<boolean>((resolve) => {
        answer = resolve;
      }),
  );
  const onClose = vi.fn<(reason: CloseReason) => void>();
  render(
    <CardModal
      card={card('a', 'To Do', { difficulty: null, desc: 'Ler **duas** seções' })}
      boardLabels={[]}
      api={scriptedBoardApi().api}
      onClose={onClose}
      onSaved={vi.fn()}
      onLabelsChanged={vi.fn()}
      onRefreshLabels={vi.fn()}
      onArchive={vi.fn()}
      onComplete={vi.fn()}
      alert={vi.fn()}
      confirm={confirm}
    />,
  );
  const backdrop = screen.getByRole('dialog').parentElement as HTMLElement;
  return { confirm, onClose, backdrop, answer: (discard: boolean) => answer(discard) };
}

const closes: [string, (backdrop: HTMLElement) => Promise<unknown>][] = [
  ['a click outside', (backdrop) => userEvent.click(backdrop)],
  ['"Fechar"', () => userEvent.click(screen.getByRole('button', { name: 'Fechar' }))],
  ['Escape', () => userEvent.keyboard('{Escape}')],
];

describe('closing the card editor', () => {
  it.each(closes)(
    '%s without changes closes at once, even on a card the editor shows defaults for',
    async (_c, close) => {
      const editor = renderEditor();
      // Toggling the preview changes no field.
      await userEvent.click(screen.getByRole('button', { name: 'Editar' }));
      await close(editor.backdrop);
      expect(editor.confirm).not.toHaveBeenCalled();
      expect(editor.onClose).toHaveBeenCalledTimes(1);
    },
  );

  it.each(closes)('%s with a changed title asks first; keeping on editing keeps the text', async (_c, close) => {
    const editor = renderEditor();
    const title = screen.getByRole('textbox', { name: 'Título' });
    await userEvent.type(title, ' revisada');
    await close(editor.backdrop);
    expect(editor.confirm).toHaveBeenCalledTimes(1);
    expect(editor.confirm.mock.calls[0]?.[0]).toBe(DISCARD_QUESTION);
    expect(editor.confirm.mock.calls[0]?.[1]).toMatchObject({ confirmLabel: 'Descartar' });
    expect(editor.onClose).not.toHaveBeenCalled();
    await userEvent.click(editor.backdrop);
    // One question at a time.
    expect(editor.confirm).toHaveBeenCalledTimes(1);
    editor.answer(false);
    await vi.waitFor(() => expect((title as HTMLTextAreaElement).value).toBe('Tarefa a revisada'));
    expect(editor.onClose).not.toHaveBeenCalled();

    await close(editor.backdrop);
    editor.answer(true);
    await vi.waitFor(() => expect(editor.onClose).toHaveBeenCalledTimes(1));
  });

  it.each<[string, () => Promise<unknown>]>([
    ['difficulty', () => userEvent.click(screen.getByRole('button', { name: '5' }))],
    ['description', () => userEvent.type(screen.getByRole('textbox', { name: 'Descrição' }), ' e resumir')],
  ])('a changed %s asks too', async (_c, change) => {
    const editor = renderEditor();
    await userEvent.click(screen.getByRole('button', { name: 'Editar' }));
    await change();
    await userEvent.click(editor.backdrop);
    expect(editor.confirm).toHaveBeenCalledTimes(1);
  });
});
