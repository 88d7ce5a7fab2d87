import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api';
import { PlanForm } from './plan-form';

const PLACEHOLDER = 'Um desejo… ex: aprender japonês';

/** A plan call the test settles. */
function pendingPlan() {
  let settle: { resolve(): void; reject(error: unknown): void } | null = null;
  const plan = vi.fn(
    (_text: string) =>
      new Promise<void>((resolve, reject) => {
        settle = { resolve, reject };
      }),
  );
  return {
    plan,
    resolve: () => act(async () => settle?.resolve()),
    reject: (error: unknown) => act(async () => settle?.reject(error)),
  };
}

function show(plan: (text: string) => Promise<void>) {
  const onPlanned = vi.fn();
  render(<PlanForm plan={plan} onPlanned={onPlanned} />);
  return {
    onPlanned,
    field: screen.getByPlaceholderText(PLACEHOLDER) as HTMLInputElement,
    button: () => screen.getByRole('button', { name: /Criar plano|Quorvel planeja…/ }) as HTMLButtonElement,
  };
}

describe('the plan form', () => {
  it('sends nothing for a blank wish, by Enter or by the button', async () => {
    const user = userEvent.setup();
    const pending = pendingPlan();
    const { field, button } = show(pending.plan);
    expect(button().disabled).toBe(true);
    await user.type(field, '   {Enter}');
    expect(button().disabled).toBe(true);
    await user.click(button());
    expect(pending.plan).not.toHaveBeenCalled();
  });

  it('plans the wish once, shows the work under way, then empties the field', async () => {
    const user = userEvent.setup();
    const pending = pendingPlan();
    const { field, button, onPlanned } = show(pending.plan);
    await user.type(field, '  aprender japonês {Enter}');
    expect(pending.plan.mock.calls).toEqual([['  aprender japonês ']]);
    expect(field.disabled).toBe(true);
    expect(button().disabled).toBe(true);
    expect(button().textContent).toBe('Quorvel planeja…');
    expect(screen.getByRole('status').textContent).toMatch(/^Quorvel pesquisa \(web, PT\+EN\)/);

    await pending.resolve();
    expect(field.value).toBe('');
    expect(field.disabled).toBe(false);
    expect(onPlanned).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('status')).toBeNull();
  });

  it.each([
    ['Enter, then a click', 'enter-click'],
    ['a double click', 'double-click'],
  ])('plans once when submitted twice in a row (%s)', async (_case, how) => {
    const pending = pendingPlan();
    const { field, button } = show(pending.plan);
    const user = userEvent.setup();
    await user.type(field, 'correr 5 km');
    // Both submissions arrive before React draws the disabled button.
    act(() => {
      if (how === 'enter-click') field.form?.requestSubmit();
      else button().click();
      button().click();
    });
    expect(pending.plan).toHaveBeenCalledTimes(1);
    await pending.resolve();
  });

  it.each<[string, unknown, string]>([
    [
      'the failure message',
      new ApiError('O serviço de planejamento está ocupado.', 503),
      'O serviço de planejamento está ocupado.',
    ],
    ['the fallback when the failure has no message', new Error(''), 'Falha ao gerar plano'],
  ])('a failed plan keeps the text and shows %s', async (_case, failure, shown) => {
    const user = userEvent.setup();
    const pending = pendingPlan();
    const { field, onPlanned } = show(pending.plan);
    await user.type(field, 'ler um livro por mês{Enter}');
    await pending.reject(failure);
    expect(field.value).toBe('ler um livro por mês');
    expect(field.disabled).toBe(false);
    expect(screen.getByRole('alert').textContent).toBe(shown);
    expect(onPlanned).not.toHaveBeenCalled();

    // The next attempt clears the error while it runs, and may be sent again.
    await user.type(field, '{Enter}');
    expect(screen.queryByRole('alert')).toBeNull();
    expect(pending.plan).toHaveBeenCalledTimes(2);
    await pending.resolve();
  });
});
