import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { LabelPicker } from './label-picker';

const boardLabels = [
  { id: '1', name: 'Saúde' },
  { id: '2', name: 'Casa' },
  { id: '3', name: 'Estudo' },
];

function renderPicker({ answer = true, busy = false } = {}) {
  const onSelect = vi.fn(async () => answer);
  const onRefresh = vi.fn();
  render(
    <LabelPicker boardLabels={boardLabels} cardLabels={[]} onSelect={onSelect} onRefresh={onRefresh} busy={busy} />,
  );
  const box = screen.getByRole('combobox', { name: 'Buscar ou criar etiqueta' });
  return { onSelect, onRefresh, box };
}

const options = () => screen.queryAllByRole('option').map((option) => option.textContent);
const highlighted = () =>
  screen.getAllByRole('option').find((option) => option.getAttribute('aria-selected') === 'true');

describe('label picker', () => {
  it('opens on focus asking for fresh labels; arrows move the highlight, clamped; Enter picks it and empties the box', async () => {
    const { onSelect, onRefresh, box } = renderPicker();
    await userEvent.click(box);
    expect(onRefresh).toHaveBeenCalledTimes(1);
    await userEvent.type(box, 'sa');
    expect(options()).toEqual(['Casa', 'Saúde', 'Criar “sa”']);
    expect(highlighted()?.textContent).toBe('Casa');
    await userEvent.keyboard('{ArrowUp}');
    expect(highlighted()?.textContent).toBe('Casa');
    await userEvent.keyboard('{ArrowDown}{ArrowDown}{ArrowDown}{ArrowDown}');
    expect(highlighted()?.textContent).toBe('Criar “sa”');
    await userEvent.keyboard('{Enter}');
    expect(onSelect).toHaveBeenCalledWith('sa');
    expect((box as HTMLInputElement).value).toBe('');
    expect(screen.queryByRole('listbox')).toBeNull();
  });

  it.each<[string, object]>([
    ['marked as composing', { isComposing: true }],
    ['with the composition key code', { keyCode: 229 }],
  ])('ignores keys typed during text composition (%s)', async (_case, composing) => {
    const { onSelect, box } = renderPicker();
    await userEvent.type(box, 'Sa');
    fireEvent.keyDown(box, { key: 'ArrowDown', ...composing });
    fireEvent.keyDown(box, { key: 'Enter', ...composing });
    fireEvent.keyDown(box, { key: 'Escape', ...composing });
    expect(onSelect).not.toHaveBeenCalled();
    expect(highlighted()?.textContent).toBe('Casa');
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(onSelect).toHaveBeenCalledWith('Casa');
  });

  it('keeps the text when adding failed, ignores picks while busy, and says when nothing is left', async () => {
    const failing = renderPicker({ answer: false });
    await userEvent.type(failing.box, 'Viagem');
    await userEvent.click(screen.getByRole('option', { name: 'Criar “Viagem”' }));
    expect(failing.onSelect).toHaveBeenCalledWith('Viagem');
    expect((failing.box as HTMLInputElement).value).toBe('Viagem');
    cleanup();

    const busy = renderPicker({ busy: true });
    await userEvent.type(busy.box, 'Casa{Enter}');
    expect(busy.onSelect).not.toHaveBeenCalled();
    cleanup();

    render(<LabelPicker boardLabels={[]} cardLabels={[]} onSelect={vi.fn()} onRefresh={vi.fn()} busy={false} />);
    await userEvent.click(screen.getByRole('combobox'));
    expect(screen.getByText('Nenhuma etiqueta disponível.')).toBeTruthy();
  });
});
