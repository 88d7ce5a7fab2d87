import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import type { GameApi } from '../game-api';
import type { GameQuest, RecurringQuest } from '../game-types';
import { QuestLog } from './quest-log';
import type { QuestsApi } from './quests-api';

const day = (offset: number) => new Date(Date.now() + offset * 86_400_000).toISOString();

const QUESTS: Record<string, GameQuest[]> = {
  ACTIVE: [
    {
      id: 'qst-atrasada-1234',
      quest_type: 'CHALLENGE',
      title: 'Entregar o resumo',
      description: 'Ficou para trás.',
      objective: 'Concluir a tarefa do resumo.',
      status: 'ACTIVE',
      deadline: day(-1),
      progress_current: 2,
      progress_total: 3,
      reward_exp: 400,
      reward_extra: { ouro: 3 },
      penalty: { exp: 120 },
    },
    { id: 'qst-b', quest_type: 'SIDE', title: 'Sem prazo', status: 'ACTIVE', progress_total: 0, reward_exp: null },
  ],
  COMPLETED: [
    { id: 'qst-c', quest_type: 'DAILY', title: 'Feita', status: 'COMPLETED', deadline: day(-5), reward_exp: 50 },
  ],
};
const RECURRING: RecurringQuest[] = [{ id: 'rec-1', title: 'Inglês', status: 'ACTIVE', progress_total: 10 }];

function fakeGame(failing: string[] = []) {
  const api: Pick<GameApi, 'getGameQuests' | 'getRecurringQuests'> = {
    getGameQuests: vi.fn(async (status?: string) => {
      if (failing.includes(status ?? '')) throw new Error('fora do ar');
      return QUESTS[status ?? ''] ?? [];
    }),
    getRecurringQuests: vi.fn(async () => RECURRING),
  };
  return api;
}
const panelApi = {} as QuestsApi;

describe('quest log', () => {
  it('waits for the four lists, then shows the active quests, counts and points at stake', async () => {
    render(<QuestLog api={fakeGame()} panelApi={panelApi} />);
    expect(screen.getByText('Quorvel consulta o registro de missões da sua conta…')).toBeTruthy();
    const tabs = await screen.findAllByRole('tab');
    expect(tabs.map((tab) => tab.textContent)).toEqual(['Ativas2', 'Recorrentes1', 'Concluídas1', 'Falhadas']);
    expect(tabs[0]?.getAttribute('aria-selected')).toBe('true');
    expect(screen.getByText('2 ativas')).toBeTruthy();
    expect(screen.getByText('0 falhadas')).toBeTruthy();
    expect(screen.getByText('400 pontos em jogo')).toBeTruthy();

    const late = screen.getByRole('button', { name: 'Entregar o resumo' }).closest('article') as HTMLElement;
    expect(within(late).getByText(/^Venceu \d\d\/\d\d\/\d{4}$/)).toBeTruthy();
    expect(late.className).toContain('qv-qcard-overdue');
    expect(within(late).getByRole('img').getAttribute('aria-label')).toBe('Progresso 67%');
    // A quest that counts nothing has no bar; a missing reward is 0.
    const plain = screen.getByRole('button', { name: 'Sem prazo' }).closest('article') as HTMLElement;
    expect(within(plain).queryByRole('img')).toBeNull();
    expect(within(plain).getByText('+0 pontos')).toBeTruthy();
    expect(within(plain).getByText('SIDE')).toBeTruthy();
  });

  it('expands one card at a time with its details', async () => {
    render(<QuestLog api={fakeGame()} panelApi={panelApi} />);
    const title = await screen.findByRole('button', { name: 'Entregar o resumo' });
    await userEvent.click(title);
    const card = title.closest('article') as HTMLElement;
    expect(title.getAttribute('aria-expanded')).toBe('true');
    expect(within(card).getByText('Concluir a tarefa do resumo.')).toBeTruthy();
    expect(within(card).getByText('ouro: 3')).toBeTruthy();
    expect(within(card).getByText('exp: 120')).toBeTruthy();
    expect(within(card).getByText('ID: qst-atra')).toBeTruthy();

    await userEvent.click(screen.getByRole('button', { name: 'Sem prazo' }));
    expect(title.getAttribute('aria-expanded')).toBe('false');
    expect(screen.getByRole('button', { name: 'Sem prazo' }).getAttribute('aria-expanded')).toBe('true');
  });

  it('a completed quest past its deadline keeps the neutral "Prazo"; a failed list shows as empty', async () => {
    render(<QuestLog api={fakeGame(['FAILED'])} panelApi={panelApi} />);
    await userEvent.click(await screen.findByRole('tab', { name: /^Concluídas/ }));
    const done = screen.getByRole('button', { name: 'Feita' }).closest('article') as HTMLElement;
    const deadline = within(done).getByText(/^Prazo \d\d\/\d\d\/\d{4}$/);
    expect(deadline.className).not.toContain('qv-qcard-late');

    await userEvent.click(screen.getByRole('tab', { name: /^Falhadas/ }));
    expect(screen.getByText('Nenhuma meta não concluída.')).toBeTruthy();
    expect(screen.getByText('Mantenha assim.')).toBeTruthy();
  });

  it('hands the recurring list to its panel', async () => {
    render(<QuestLog api={fakeGame()} panelApi={panelApi} />);
    await act(async () => {});
    await userEvent.click(screen.getByRole('tab', { name: /^Recorrentes/ }));
    expect(screen.getByRole('heading', { name: 'Metas recorrentes' })).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Inglês' })).toBeTruthy();
  });
});
