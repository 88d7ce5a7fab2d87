import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { Button } from './button';
import { Chip } from './chip';
import { IconButton } from './icon-button';

describe('Button', () => {
  it('while busy keeps its label, is disabled, marked busy and spins; clicks do nothing', async () => {
    const onClick = vi.fn();
    const { rerender } = render(
      <Button variant="primary" busy onClick={onClick}>
        Salvar
      </Button>,
    );
    const button = screen.getByRole('button', { name: 'Salvar' }) as HTMLButtonElement;
    expect(button.disabled).toBe(true);
    expect(button.getAttribute('aria-busy')).toBe('true');
    expect(button.querySelector('.n-spinner')).not.toBeNull();
    await userEvent.click(button);
    expect(onClick).not.toHaveBeenCalled();

    rerender(
      <Button variant="primary" onClick={onClick}>
        Salvar
      </Button>,
    );
    expect(button.disabled).toBe(false);
    expect(button.hasAttribute('aria-busy')).toBe(false);
    expect(button.querySelector('.n-spinner')).toBeNull();
    await userEvent.click(button);
    expect(onClick).toHaveBeenCalledTimes(1);
  });

  it.each([
    [{ variant: 'danger' as const }, 'n-btn n-btn-danger'],
    [{ variant: 'ghost' as const, small: true }, 'n-btn n-btn-ghost qv-btn-small'],
    [{}, 'n-btn'],
  ])('%o draws as "%s"', (props, classes) => {
    render(<Button {...props}>Ok</Button>);
    expect(screen.getByRole('button').className).toBe(classes);
    expect(screen.getByRole('button').getAttribute('type')).toBe('button');
  });
});

describe('IconButton and Chip', () => {
  it('an icon button is named by its label and shows it as a tooltip', () => {
    render(
      <IconButton label="Ajuda">
        <svg />
      </IconButton>,
    );
    expect(screen.getByRole('button', { name: 'Ajuda' }).getAttribute('title')).toBe('Ajuda');
  });

  it('a chip with onClick is a toggle button with its count; without, plain text', async () => {
    const onClick = vi.fn();
    const { rerender } = render(
      <Chip tone="accent" count={3} pressed onClick={onClick}>
        ATIVO
      </Chip>,
    );
    const chip = screen.getByRole('button', { name: 'ATIVO3' });
    expect(chip.getAttribute('aria-pressed')).toBe('true');
    await userEvent.click(chip);
    expect(onClick).toHaveBeenCalledTimes(1);
    rerender(<Chip tone="ok">feito</Chip>);
    expect(screen.queryByRole('button')).toBeNull();
    expect(screen.getByText('feito').className).toBe('n-chip qv-ui-chip n-chip-ok');
  });
});
