import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createAppStorage, createMemoryStorage, type AppStorage } from '../../core/storage';
import type { HuntCardLists } from '../game-types';
import { HuntPicker, PICKER_RELOAD_MS, SORT_KEY } from './hunt-picker';

const NOW = Date.parse('2026-12-18T10:00:00-03:00');
const LISTS: HuntCardLists = {
  doing: [{ id: 'd1', name: '(2) Relatório', list_name: 'Doing', minutes_logged: 5 }],
  to_do: [
    {
      id: 't1',
      name: '(8) Projeto [30min]',
      list_name: 'To Do',
      due: new Date(NOW - 30 * 60_000).toISOString(),
      labels: ['Estudo', 'Casa', 'Saúde', 'Música'],
    },
  ],
};

const rowNames = () =>
  screen.getAllByRole('listitem').map((item) => item.querySelector('.qv-hunt-row-name')?.textContent);

describe('the card list of the start dialog', () => {
  let storage: AppStorage;
  beforeEach(() => {
    const memory = createMemoryStorage();
    storage = createAppStorage(() => memory);
    // Only the reload interval is faked; answers and waits stay real.
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
  });
  afterEach(() => vi.useRealTimers());

  function mount(getActiveHuntCards: () => Promise<HuntCardLists>, onPick = vi.fn()) {
    const api = { getActiveHuntCards: vi.fn(getActiveHuntCards) };
    const view = render(<HuntPicker api={api} storage={storage} clock={() => NOW} onPick={onPick} />);
    return { api, onPick, view };
  }

  it('lists Doing first with its chips, picks a card, and stores the sort choice', async () => {
    const { onPick } = mount(async () => LISTS);
    expect(await screen.findByText('2 tarefas: escolha uma para começar')).toBeTruthy();
    expect(rowNames()).toEqual(['Relatório', 'Projeto']);
    const overdue = screen.getAllByRole('button').find((button) => button.textContent?.includes('Projeto'));
    const chips = [...(overdue?.querySelectorAll('.n-chip') ?? [])].map((chip) => chip.textContent);
    // Only three labels; the due in its overdue colours with the tooltip.
    expect(chips).toEqual(['To Do', '8 pts', 'Venceu 1h atrás · 09:30', 'Estudo', 'Casa', 'Saúde']);
    expect(within(overdue as HTMLElement).getByTitle('Prazo: 09:30').className).toContain('qv-hunt-due-overdue');

    fireEvent.change(screen.getByLabelText('Ordenar tarefas'), { target: { value: 'difficulty_desc' } });
    expect(rowNames()).toEqual(['Projeto', 'Relatório']);
    expect(storage.get(SORT_KEY)).toBe('difficulty_desc');
    fireEvent.click(screen.getByRole('button', { name: /Relatório/ }));
    expect(onPick).toHaveBeenCalledWith(LISTS.doing[0]);
  });

  it('starts from the stored sort, and ignores one it does not know', async () => {
    storage.set(SORT_KEY, 'invested_desc');
    const first = mount(async () => LISTS);
    await screen.findAllByRole('listitem');
    expect((screen.getByLabelText('Ordenar tarefas') as HTMLSelectElement).value).toBe('invested_desc');
    first.view.unmount();

    storage.set(SORT_KEY, 'alfabetica');
    mount(async () => LISTS);
    await screen.findAllByRole('listitem');
    expect((screen.getByLabelText('Ordenar tarefas') as HTMLSelectElement).value).toBe('default');
  });

  it('reloads every 30 s; a failure keeps the cards and shows the error above them', async () => {
    let fail = false;
    const { api } = mount(async () => {
      if (fail) throw new Error('Serviço indisponível');
      return LISTS;
    });
    await screen.findAllByRole('listitem');
    fail = true;
    act(() => void vi.advanceTimersByTime(PICKER_RELOAD_MS));
    expect((await screen.findByRole('alert')).textContent).toBe('Serviço indisponível');
    expect(rowNames()).toEqual(['Relatório', 'Projeto']);
    expect(api.getActiveHuntCards).toHaveBeenCalledTimes(2);

    fail = false;
    fireEvent.click(screen.getByRole('button', { name: 'Atualizar' }));
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
  });

  it('shows the error panel while no card was ever listed, and the empty panel for empty lists', async () => {
    let answer: () => Promise<HuntCardLists> = () => Promise.reject(new Error('Sem conexão'));
    mount(() => answer());
    expect(await screen.findByText('Sem conexão')).toBeTruthy();
    answer = async () => ({ to_do: [], doing: [] });
    fireEvent.click(screen.getByRole('button', { name: 'Tentar novamente' }));
    expect(await screen.findByText('Nenhuma tarefa disponível.')).toBeTruthy();
    expect(screen.getByText('Adicione uma tarefa ao quadro para iniciar uma sessão de foco.')).toBeTruthy();
  });
});
