import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useEffect } from 'react';
import { describe, expect, it } from 'vitest';
import { DialogBox } from './dialog-box';
import { useDialogService, type DialogService } from './use-dialog-service';

/** A page that owns a dialog slot and hands it to the test. */
function mount() {
  let service!: DialogService;
  function Page() {
    const dialogs = useDialogService();
    useEffect(() => {
      service = dialogs;
    });
    return <DialogBox service={dialogs} />;
  }
  const view = render(<Page />);
  const show = (open: (s: DialogService) => Promise<boolean>) => {
    let result!: Promise<boolean>;
    act(() => {
      result = open(service);
    });
    return result;
  };
  return { view, show };
}

const box = () => screen.getByRole('alertdialog');
const button = (name: string) => screen.getByRole('button', { name });
const backdrop = () => box().parentElement ?? box();

describe('dialog service', () => {
  it('shows an alert with its defaults, focused on OK, and Enter confirms it', async () => {
    const { show } = mount();
    const answer = show((s) => s.showAlert('Não foi possível salvar.\nTente de novo.'));
    expect(box().querySelector('h2')?.textContent).toBe('Erro');
    expect(screen.getByText(/Não foi possível salvar/).textContent).toBe('Não foi possível salvar.\nTente de novo.');
    expect(screen.queryByRole('button', { name: 'Cancelar' })).toBeNull();
    expect(document.activeElement).toBe(button('OK'));
    expect(box().querySelector('.qv-dialog-head svg')?.getAttribute('class')).toContain('qv-dialog-icon-bad');
    await userEvent.keyboard('{Enter}');
    await expect(answer).resolves.toBe(true);
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });

  it('shows a confirm with cancel first and focused; Enter does not confirm it', async () => {
    const { show } = mount();
    const answer = show((s) => s.showConfirm('Arquivar 3 cartões?'));
    expect(box().querySelector('h2')?.textContent).toBe('Confirmar');
    const labels = [...box().querySelectorAll('.qv-dialog-actions button')].map((b) => b.textContent);
    expect(labels).toEqual(['Cancelar', 'Confirmar']);
    expect(document.activeElement).toBe(button('Cancelar'));
    expect(button('Confirmar').className).toContain('n-btn-primary');
    expect(box().querySelector('.qv-dialog-head svg')?.getAttribute('class')).toContain('qv-dialog-icon-warn');
    await userEvent.keyboard('{Enter}');
    await expect(answer).resolves.toBe(false);
  });

  it('draws a destructive confirm with the danger style, its own labels and title', async () => {
    const { show } = mount();
    const answer = show((s) =>
      s.showConfirm('Excluir a trilha?', {
        title: 'Excluir',
        confirmLabel: 'Excluir trilha',
        cancelLabel: 'Manter',
        destructive: true,
      }),
    );
    expect(box().querySelector('h2')?.textContent).toBe('Excluir');
    expect(button('Excluir trilha').className).toContain('n-btn-danger');
    expect(box().querySelector('.qv-dialog-head svg')?.getAttribute('class')).toContain('qv-dialog-icon-bad');
    await userEvent.click(button('Excluir trilha'));
    await expect(answer).resolves.toBe(true);
  });

  it.each<[string, 'alert' | 'confirm', () => Promise<unknown>, boolean]>([
    ['Escape cancels an alert', 'alert', () => userEvent.keyboard('{Escape}'), false],
    ['Escape cancels a confirm', 'confirm', () => userEvent.keyboard('{Escape}'), false],
    ['the close button confirms an alert', 'alert', () => userEvent.click(button('Fechar')), true],
    ['the close button cancels a confirm', 'confirm', () => userEvent.click(button('Fechar')), false],
    ['a backdrop click confirms an alert', 'alert', () => userEvent.click(backdrop()), true],
    ['a backdrop click cancels a confirm', 'confirm', () => userEvent.click(backdrop()), false],
    [
      'a click inside the card does nothing',
      'confirm',
      async () => {
        await userEvent.click(box());
        await userEvent.click(button('Confirmar'));
      },
      true,
    ],
  ])('%s', async (_case, type, perform, expected) => {
    const { show } = mount();
    const answer = show((s) => (type === 'alert' ? s.showAlert('m') : s.showConfirm('m')));
    await perform();
    await expect(answer).resolves.toBe(expected);
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });

  it('replaces an open dialog with a second one, whose answer is its own', async () => {
    const { show } = mount();
    const first = show((s) => s.showConfirm('Primeira?'));
    const second = show((s) => s.showAlert('Segunda.'));
    expect(screen.getAllByRole('alertdialog')).toHaveLength(1);
    expect(screen.queryByText('Primeira?')).toBeNull();
    expect(screen.getByText('Segunda.')).toBeTruthy();
    expect(document.activeElement).toBe(button('OK'));
    await expect(first).resolves.toBe(false);
    await userEvent.click(button('OK'));
    await expect(second).resolves.toBe(true);
  });

  it('cancels the open dialog when the page goes away', async () => {
    const { show, view } = mount();
    const answer = show((s) => s.showConfirm('Sair sem salvar?'));
    view.unmount();
    await expect(answer).resolves.toBe(false);
  });
});
