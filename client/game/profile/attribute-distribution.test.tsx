import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { ApiError, NETWORK_FAILURE } from '../../core/api';
import type { AttributePoints, GameProfile } from '../game-types';
import { AttributeDistribution } from './attribute-distribution';

const PROFILE: GameProfile = { attributes: { FOR: 10, AGI: 5, VIT: 20, INT: 7, PER: 3 }, unspent_points: 3 };

const plus = (code: string) => screen.getByRole('button', { name: `Adicionar ponto em ${code}` });
const minus = (code: string) => screen.getByRole('button', { name: `Tirar ponto de ${code}` });
const confirmButton = () => screen.getByRole('button', { name: /^(Confirmar|Distribuindo)/ });
const rowOf = (code: string) => plus(code).closest('li') as HTMLElement;

function setUp(profile: GameProfile = PROFILE, distributePoints = vi.fn<(points: AttributePoints) => Promise<void>>()) {
  const onDistributed = vi.fn<() => Promise<unknown>>().mockResolvedValue(undefined);
  const view = render(
    <AttributeDistribution profile={profile} onDistributed={onDistributed} api={{ distributePoints }} />,
  );
  return { ...view, distributePoints, onDistributed };
}

describe('AttributeDistribution', () => {
  it('spends three points, then sends only the attributes that received some and reloads', async () => {
    const { distributePoints, onDistributed } = setUp();
    distributePoints.mockResolvedValue(undefined);
    expect(screen.getByText('3 pontos para distribuir')).toBeTruthy();
    expect(minus('FOR').hasAttribute('disabled')).toBe(true);
    expect(confirmButton().hasAttribute('disabled')).toBe(true);

    await userEvent.click(plus('FOR'));
    expect(screen.getByText('(2 restantes)')).toBeTruthy();
    await userEvent.click(plus('FOR'));
    expect(screen.getByText('(1 restante)')).toBeTruthy();
    await userEvent.click(plus('INT'));

    expect(screen.getByText('(0 restantes)')).toBeTruthy();
    for (const code of ['FOR', 'AGI', 'VIT', 'INT', 'PER']) expect(plus(code).hasAttribute('disabled')).toBe(true);
    expect(within(rowOf('FOR')).getByText('+2')).toBeTruthy();
    expect(within(rowOf('FOR')).getByText('Força · +5 energia max')).toBeTruthy();
    expect(within(rowOf('AGI')).queryByText(/^\+/)).toBeNull();

    await userEvent.click(confirmButton());
    expect(distributePoints).toHaveBeenCalledExactlyOnceWith({ FOR: 2, INT: 1 });
    expect(onDistributed).toHaveBeenCalledTimes(1);
    expect(confirmButton().textContent).toBe('Confirmar (0 pontos)');
    expect(within(rowOf('FOR')).queryByText('+2')).toBeNull();
  });

  it('takes a point back and shows the pending count only while positive', async () => {
    setUp();
    await userEvent.click(plus('VIT'));
    expect(confirmButton().textContent).toBe('Confirmar (1 ponto)');
    await userEvent.click(minus('VIT'));
    expect(within(rowOf('VIT')).queryByText('+1')).toBeNull();
    expect(minus('VIT').hasAttribute('disabled')).toBe(true);
    expect(screen.getByText('(3 restantes)')).toBeTruthy();
  });

  it('shows "Distribuindo…" and blocks a second confirm while the request runs', async () => {
    let answer: () => void = () => {};
    const distributePoints = vi.fn(() => new Promise<void>((resolve) => (answer = resolve)));
    const { onDistributed } = setUp(PROFILE, distributePoints);
    await userEvent.click(plus('PER'));
    await userEvent.click(confirmButton());

    expect(confirmButton().textContent).toBe('Distribuindo…');
    expect(confirmButton().hasAttribute('disabled')).toBe(true);
    expect(onDistributed).not.toHaveBeenCalled();

    answer();
    await vi.waitFor(() => expect(confirmButton().textContent).toBe('Confirmar (0 pontos)'));
    expect(distributePoints).toHaveBeenCalledTimes(1);
    expect(onDistributed).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a text detail', new ApiError('Bad Request', 400, 'Pontos insuficientes'), 'Pontos insuficientes'],
    [
      'a validation list',
      new ApiError('Unprocessable', 422, [{ msg: 'FOR acima do limite' }, { msg: 'soma inválida' }]),
      'FOR acima do limite; soma inválida',
    ],
    [
      'a status without detail',
      new ApiError('O serviço respondeu com erro (503).', 503),
      'O serviço respondeu com erro (503).',
    ],
    ['no answer', new ApiError(NETWORK_FAILURE, 0), NETWORK_FAILURE],
  ])('on %s shows the reason above the rows and keeps the choices', async (_case, failure, text) => {
    const { distributePoints, onDistributed } = setUp();
    distributePoints.mockRejectedValue(failure);
    await userEvent.click(plus('AGI'));
    await userEvent.click(plus('AGI'));
    await userEvent.click(confirmButton());

    const alert = await screen.findByRole('alert');
    expect(alert.textContent).toBe(text);
    expect(alert.compareDocumentPosition(rowOf('FOR')) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect(within(rowOf('AGI')).getByText('+2')).toBeTruthy();
    expect(confirmButton().textContent).toBe('Confirmar (2 pontos)');
    expect(onDistributed).not.toHaveBeenCalled();

    // A retry that succeeds clears the reason.
    distributePoints.mockResolvedValue(undefined);
    await userEvent.click(confirmButton());
    expect(screen.queryByRole('alert')).toBeNull();
    expect(distributePoints).toHaveBeenLastCalledWith({ AGI: 2 });
  });

  it('fits the pending choices into fewer unspent points after a reload', async () => {
    const { rerender, distributePoints, onDistributed } = setUp();
    distributePoints.mockResolvedValue(undefined);
    await userEvent.click(plus('FOR'));
    await userEvent.click(plus('VIT'));
    await userEvent.click(plus('PER'));

    const reloaded = { ...PROFILE, unspent_points: 2 };
    rerender(<AttributeDistribution profile={reloaded} onDistributed={onDistributed} api={{ distributePoints }} />);

    expect(screen.getByText('2 pontos para distribuir')).toBeTruthy();
    expect(screen.getByText('(0 restantes)')).toBeTruthy();
    expect(within(rowOf('PER')).queryByText('+1')).toBeNull();
    expect(plus('FOR').hasAttribute('disabled')).toBe(true);

    await userEvent.click(confirmButton());
    expect(distributePoints).toHaveBeenCalledExactlyOnceWith({ FOR: 1, VIT: 1 });
  });

  it('keeps the choices when a reload brings more points', async () => {
    const { rerender, distributePoints, onDistributed } = setUp();
    await userEvent.click(plus('INT'));
    rerender(
      <AttributeDistribution
        profile={{ ...PROFILE, unspent_points: 5 }}
        onDistributed={onDistributed}
        api={{ distributePoints }}
      />,
    );
    expect(within(rowOf('INT')).getByText('+1')).toBeTruthy();
    expect(screen.getByText('(4 restantes)')).toBeTruthy();
  });

  it('draws nothing without unspent points', () => {
    const { container } = setUp({ ...PROFILE, unspent_points: 0 });
    expect(container.innerHTML).toBe('');
  });
});
