import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { scriptedWishesApi } from './testing';
import { WishCard } from './wish-card';
import type { Wish } from './wishes-api';

const WISH: Wish = {
  id: 'w1',
  title: 'Aprender japonês',
  description: 'Conversar numa viagem',
  plan_summary: 'Kana primeiro, depois frases do dia a dia.',
  status: 'ACTIVE',
  created_at: '2026-12-03T15:00:00-03:00',
};

/** A page's command handler whose promise the test settles. */
function pending() {
  const settles: Array<() => void> = [];
  const handler = vi.fn((..._args: unknown[]) => new Promise<void>((resolve) => settles.push(resolve)));
  const settle = () => act(async () => settles.shift()?.());
  return Object.assign(handler, { settle });
}

function show(wish: Wish, script = scriptedWishesApi()) {
  const onStatus = pending();
  const onDelete = pending();
  const view = render(<WishCard wish={wish} api={script.api} onStatus={onStatus} onDelete={onDelete} />);
  return { script, view, onStatus, onDelete };
}

describe('a wish card', () => {
  it('shows the wish, then its linked quests with their progress and the overall figures', async () => {
    const { script } = show(WISH);
    expect(screen.getByText('ATIVO')).toBeTruthy();
    expect(screen.getByText('desde 03/12')).toBeTruthy();
    expect(screen.getByText('Kana primeiro, depois frases do dia a dia.')).toBeTruthy();
    expect(screen.getByText('Consultando as metas do desejo…')).toBeTruthy();

    await act(async () =>
      script.settle('quests w1', [
        {
          id: 'r1',
          title: 'Kana: 15 minutos por dia com cartões',
          progress_current: 5,
          progress_total: 10,
          recurrence: 'CUSTOM',
          custom_days: [1, 3, 5],
          reward_exp_per_day: 15,
          objective_per_day: 'Escrever dez kana',
        },
        { id: 'r2', title: 'Frases', progress_current: 0, progress_total: 0, recurrence: 'DAILY' },
      ]),
    );
    const quests = within(screen.getByRole('list', { name: 'Metas vinculadas' })).getAllByRole('listitem');
    expect(quests).toHaveLength(2);
    const [kana, phrases] = quests as [HTMLElement, HTMLElement];
    expect(within(kana).getByText('Kana: 15 minutos por dia com cartões').getAttribute('title')).toBe(
      'Kana: 15 minutos por dia com cartões',
    );
    expect(within(kana).getByText('5/10')).toBeTruthy();
    expect(within(kana).getByRole('img', { name: 'Progresso 50%' })).toBeTruthy();
    expect(within(kana).getByText('Custom (1,3,5) · +15 pontos/dia')).toBeTruthy();
    expect(within(kana).getByText('Escrever dez kana')).toBeTruthy();
    // Nothing planned yet: an empty bar, not a missing one.
    expect(within(phrases).getByText('0/0')).toBeTruthy();
    expect(within(phrases).getByRole('img', { name: 'Progresso 0%' })).toBeTruthy();
    expect(within(phrases).getByText('Todo dia')).toBeTruthy();

    expect(screen.getByText('25% · janela 10d')).toBeTruthy();
    expect(screen.getByRole('img', { name: 'Progresso geral 25%' })).toBeTruthy();
  });

  it('counts a failed quest list as no linked quest, with no overall progress', async () => {
    const { script } = show({ ...WISH, created_at: null, plan_summary: '' });
    await act(async () => script.settle('quests w1', new Error('fora do ar'), true));
    expect(screen.getByText('Nenhuma meta vinculada.')).toBeTruthy();
    expect(screen.queryByText(/janela/)).toBeNull();
    expect(screen.queryByText(/^desde/)).toBeNull();
  });

  it('drops a linked-quest answer for the wish it showed before', async () => {
    const { script, view, onStatus, onDelete } = show(WISH);
    const next: Wish = { ...WISH, id: 'w2', title: 'Correr 5 km' };
    view.rerender(<WishCard wish={next} api={script.api} onStatus={onStatus} onDelete={onDelete} />);
    expect(script.calls).toEqual(['quests w1', 'quests w2']);

    await act(async () => script.settle('quests w1', [{ id: 'old', title: 'Kana diário' }]));
    expect(screen.queryByText('Kana diário')).toBeNull();
    expect(screen.getByText('Consultando as metas do desejo…')).toBeTruthy();

    await act(async () => script.settle('quests w2', [{ id: 'new', title: 'Trote leve' }]));
    expect(screen.getByText('Trote leve')).toBeTruthy();
    expect(screen.queryByText('Kana diário')).toBeNull();
  });

  it.each([
    ['ACTIVE', ['Pausar', 'Concluir', 'Apagar']],
    ['PAUSED', ['Retomar', 'Apagar']],
    ['COMPLETED', ['Apagar']],
    ['ABANDONED', ['Apagar']],
  ])('a %s wish offers %j, each titled by its label', (status, labels) => {
    const script = scriptedWishesApi();
    script.always('quests', () => []);
    show({ ...WISH, status }, script);
    const buttons = screen.getAllByRole('button');
    expect(buttons.map((button) => button.textContent)).toEqual(labels);
    expect(buttons.map((button) => button.getAttribute('title'))).toEqual(labels);
  });

  it('sends the status of the button pressed, or asks the page to delete, one command at a time', async () => {
    const script = scriptedWishesApi();
    script.always('quests', () => []);
    const { onStatus, onDelete } = show(WISH, script);
    const buttons = () => screen.getAllByRole('button');
    const button = (name: string) => screen.getByRole('button', { name });

    for (const [name, handler] of [
      ['Pausar', onStatus],
      ['Concluir', onStatus],
      ['Apagar', onDelete],
    ] as const) {
      // A double click: one command, the button pressed busy, every button disabled until it settles.
      await userEvent.dblClick(button(name));
      expect(handler).toHaveBeenCalledTimes(name === 'Concluir' ? 2 : 1);
      expect(buttons().map((b) => [b.textContent, b.hasAttribute('disabled'), b.getAttribute('aria-busy')])).toEqual(
        ['Pausar', 'Concluir', 'Apagar'].map((label) => [label, true, label === name ? 'true' : null]),
      );
      await handler.settle();
      expect(buttons().map((b) => b.hasAttribute('disabled') || b.hasAttribute('aria-busy'))).toEqual([
        false,
        false,
        false,
      ]);
    }
    expect(onStatus.mock.calls.map(([wish, status]) => [(wish as Wish).id, status])).toEqual([
      ['w1', 'PAUSED'],
      ['w1', 'COMPLETED'],
    ]);
    expect(onDelete).toHaveBeenCalledWith(WISH);
  });
});
