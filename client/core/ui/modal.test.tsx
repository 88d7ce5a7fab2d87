import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Modal, type CloseReason } from './modal';

/** A page with a button that opens a modal of three stops (Fechar, two fields), and optionally a second modal over it. */
function Page({ busy = false, onClose }: { busy?: boolean; onClose?: (reason: CloseReason) => void }) {
  const [open, setOpen] = useState(false);
  const [inner, setInner] = useState(false);
  return (
    <div data-testid="page">
      <button type="button" onClick={() => setOpen(true)}>
        Abrir
      </button>
      <button type="button">Outro botão da página</button>
      {open ? (
        <Modal
          title="Editor"
          busy={busy}
          onClose={(reason) => {
            onClose?.(reason);
            setOpen(false);
          }}
        >
          <input aria-label="Nome" />
          <button type="button" onClick={() => setInner(true)}>
            Perguntar
          </button>
          {inner ? (
            <Modal title="Pergunta" onClose={() => setInner(false)}>
              <button type="button">Sim</button>
            </Modal>
          ) : null}
        </Modal>
      ) : null}
    </div>
  );
}

const focused = () => document.activeElement;
const button = (name: string) => screen.getByRole('button', { name });
const open = async () => {
  await userEvent.click(button('Abrir'));
  return screen.getByRole('dialog', { name: 'Editor' });
};

afterEach(() => {
  // Whatever a test left open goes with its page; nothing may stay inert behind it.
  cleanup();
  expect(document.querySelectorAll('[inert]')).toHaveLength(0);
});

describe('Modal', () => {
  it('moves the focus to its first control, keeps Tab and Shift+Tab inside, and gives the focus back on closing', async () => {
    render(<Page />);
    const dialog = await open();
    expect(focused()).toBe(screen.getByRole('textbox', { name: 'Nome' }));

    await userEvent.tab();
    expect(focused()).toBe(button('Perguntar'));
    await userEvent.tab();
    expect(focused()).toBe(button('Fechar'));
    await userEvent.tab();
    expect(focused()).toBe(screen.getByRole('textbox', { name: 'Nome' }));
    await userEvent.tab({ shift: true });
    await userEvent.tab({ shift: true });
    expect(focused()).toBe(button('Perguntar'));
    expect(dialog.contains(focused())).toBe(true);

    await userEvent.click(button('Fechar'));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(focused()).toBe(button('Abrir'));
  });

  it('makes the page behind inert while open and mounts beside it', async () => {
    render(<Page />);
    const page = screen.getByTestId('page');
    const appRoot = page.parentElement as HTMLElement;
    const dialog = await open();
    expect(appRoot.hasAttribute('inert')).toBe(true);
    expect(appRoot.contains(dialog)).toBe(false);
    expect(dialog.closest('[inert]')).toBeNull();
    await userEvent.keyboard('{Escape}');
    expect(appRoot.hasAttribute('inert')).toBe(false);
  });

  it.each<[string, boolean, CloseReason[]]>([
    ['Escape closes', false, ['escape']],
    ['Escape does nothing while busy', true, []],
  ])('%s', async (_, busy, reasons) => {
    const onClose = vi.fn();
    render(<Page busy={busy} onClose={onClose} />);
    await open();
    await userEvent.keyboard('{Escape}');
    expect(onClose.mock.calls.map(([reason]) => reason)).toEqual(reasons);
    expect(screen.queryAllByRole('dialog')).toHaveLength(busy ? 1 : 0);
    if (busy) {
      expect((button('Fechar') as HTMLButtonElement).disabled).toBe(true);
      // A busy modal is left open; unmounting the page closes it.
      return;
    }
  });

  it('tells a click on the backdrop from one inside the frame', async () => {
    const onClose = vi.fn();
    render(<Page onClose={onClose} />);
    const dialog = await open();
    await userEvent.click(dialog);
    expect(onClose).not.toHaveBeenCalled();
    await userEvent.click(dialog.parentElement as HTMLElement);
    expect(onClose).toHaveBeenCalledWith('outside');
  });

  it('over another modal: only the top one traps and answers Escape, and the one below is inert meanwhile', async () => {
    const onClose = vi.fn();
    render(<Page onClose={onClose} />);
    const outer = await open();
    await userEvent.click(button('Perguntar'));
    const inner = screen.getByRole('dialog', { name: 'Pergunta' });
    expect(focused()).toBe(screen.getByRole('button', { name: 'Sim' }));
    expect(outer.closest('[inert]')).not.toBeNull();
    await userEvent.tab();
    await userEvent.tab();
    expect(inner.contains(focused())).toBe(true);

    await userEvent.keyboard('{Escape}');
    expect(screen.queryByRole('dialog', { name: 'Pergunta' })).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    expect(outer.closest('[inert]')).toBeNull();
    expect(focused()).toBe(button('Perguntar'));

    await userEvent.keyboard('{Escape}');
    expect(onClose).toHaveBeenCalledWith('escape');
    expect(focused()).toBe(button('Abrir'));
  });

  it('leaves an Escape that a control inside already took (a calendar closing) to that control', async () => {
    const onClose = vi.fn();
    render(
      <Modal title="Editor" onClose={onClose}>
        <input
          aria-label="Data"
          onKeyDown={(event) => {
            if (event.key === 'Escape') event.preventDefault();
          }}
        />
      </Modal>,
    );
    await userEvent.keyboard('{Escape}');
    expect(onClose).not.toHaveBeenCalled();
  });
});
