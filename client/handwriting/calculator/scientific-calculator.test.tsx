import { fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { ScientificCalculator } from './scientific-calculator';

const field = () => screen.getByRole('textbox', { name: 'Expressão' });
const result = () => screen.getByLabelText('Resultado').textContent;

describe('scientific calculator', () => {
  it('draws the keypad row by row and computes keyed expressions in degrees', async () => {
    render(<ScientificCalculator />);
    const keys = [...document.querySelectorAll('.qv-calc-keypad button')].map((key) => key.textContent);
    expect(keys.slice(0, 6)).toEqual(['sin', 'cos', 'tan', '(', ')', '⌫']);
    expect(keys.slice(-4)).toEqual(['0', '.', '+', '=']);
    for (const name of ['sin', '9', '0', ')']) await userEvent.click(screen.getByRole('button', { name }));
    await userEvent.click(screen.getByRole('button', { name: 'Calcular' }));
    expect(result()).toBe('1');
    expect(screen.getByText('Ângulos em graus · log base 10 · ln natural · Ans = 1')).toBeTruthy();
  });

  it('computes on Enter, switches units, and shows a failure as an alert', async () => {
    render(<ScientificCalculator />);
    await userEvent.type(field(), 'sin(90){Enter}');
    expect(result()).toBe('1');
    await userEvent.click(screen.getByRole('button', { name: 'Rad' }));
    await userEvent.type(field(), '{Enter}');
    expect(result()).toBe('0.893996663601');
    await userEvent.clear(field());
    await userEvent.type(field(), '(1+2{Enter}');
    expect(screen.getByRole('alert').textContent).toBe('Expressão inválida ou resultado indefinido');
  });

  it('takes Escape as "C" and keeps it from reaching what the panel sits in', async () => {
    const outside = vi.fn();
    render(
      <div onKeyDown={outside}>
        <ScientificCalculator />
      </div>,
    );
    await userEvent.type(field(), '12');
    const escape = fireEvent.keyDown(field(), { key: 'Escape' });
    expect(escape).toBe(false); // default prevented
    expect(field()).toHaveProperty('value', '');
    expect(outside).not.toHaveBeenCalledWith(expect.objectContaining({ key: 'Escape' }));
  });
});
