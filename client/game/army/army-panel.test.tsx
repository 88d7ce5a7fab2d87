import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, onTestFinished, vi } from 'vitest';
import { ApiError } from '../../core/api';
import type { Mission, Shadow } from '../game-types';
import type { ArmyApi } from './army-api';
import { ArmyPanel } from './army-panel';

const NOW = Date.parse('2031-03-10T12:00:00Z');
const HOUR = 3_600_000;

const shadow = (id: string, rank = 'C'): Shadow => ({
  id,
  name: `Sombra ${id}`,
  rank,
  shadow_level: 3,
  loyalty_level: 2,
  abilities: ['Organiza'],
  times_invoked: 4,
  source_card_name: `Cartão ${id}`,
});
const running = (shadowId: string, completesIn: number, type = 'RECON'): Mission => ({
  shadow_id: shadowId,
  status: 'RUNNING',
  mission_type: type,
  completes_at: new Date(NOW + completesIn).toISOString(),
  duration_hours: 2,
  difficulty: 1,
});

function fakeApi(overrides: Partial<ArmyApi> = {}): ArmyApi {
  return {
    invokeShadow: vi.fn(async () => undefined),
    invokeAllShadows: vi.fn(async () => ({ invoked: 4, loyalty_gained: 4, shadows: [] })),
    deployMission: vi.fn(async () => undefined),
    deployMissionsBulk: vi.fn(async () => ({ deployed: [], failed: [] })),
    resolveMissions: vi.fn(async () => ({ resolved_count: 0, outcomes: [] })),
    getGameParty: vi.fn(),
    setPartyBulk: vi.fn(),
    ...overrides,
  };
}

const FOUR_IDLE = ['a', 'b', 'c', 'd'].map((id) => shadow(id));
const card = (name: string) => screen.getByRole('article', { name });

async function selectInBulk(names: string[]) {
  await userEvent.click(screen.getByRole('button', { name: 'Ações em massa' }));
  for (const name of names) await userEvent.click(within(card(name)).getByRole('button', { pressed: false }));
}

describe('army panel', () => {
  describe('activating a selection', () => {
    it('all four idle shadows selected: one group request, not four', async () => {
      const api = fakeApi();
      const refresh = vi.fn();
      // A shadow away does not count among the idle ones.
      const shadows = [...FOUR_IDLE, shadow('e')];
      render(<ArmyPanel shadows={shadows} missions={[running('e', HOUR)]} now={NOW} onRefresh={refresh} api={api} />);
      await selectInBulk(['Sombra a', 'Sombra b', 'Sombra c', 'Sombra d']);
      expect(screen.getByText('4 selecionada(s)')).toBeTruthy();
      await userEvent.click(screen.getByRole('button', { name: 'Ativar (4)' }));

      expect(api.invokeAllShadows).toHaveBeenCalledTimes(1);
      expect(api.invokeAllShadows).toHaveBeenCalledWith('IDLE');
      expect(api.invokeShadow).not.toHaveBeenCalled();
      expect(await screen.findByRole('status')).toHaveProperty('textContent', '4 automações ativadas (+4 lealdade).');
      // Bulk mode ended and the page reloads.
      expect(screen.queryByRole('group', { name: 'Ações em massa' })).toBeNull();
      expect(refresh).toHaveBeenCalledTimes(1);
    });

    it('three of four selected: one activation each', async () => {
      const api = fakeApi();
      render(<ArmyPanel shadows={FOUR_IDLE} missions={[]} now={NOW} onRefresh={vi.fn()} api={api} />);
      await selectInBulk(['Sombra a', 'Sombra c', 'Sombra d']);
      await userEvent.click(screen.getByRole('button', { name: 'Ativar (3)' }));

      expect(api.invokeAllShadows).not.toHaveBeenCalled();
      expect(vi.mocked(api.invokeShadow).mock.calls.map(([id]) => id)).toEqual(['a', 'c', 'd']);
      expect((await screen.findByRole('status')).textContent).toBe('3 automações ativadas.');
    });
  });

  it('a group dispatch with one failure reports the counts as an error, which clears after 3 s', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    onTestFinished(() => {
      vi.useRealTimers();
    });
    const api = fakeApi({ deployMissionsBulk: vi.fn(async () => ({ deployed: [{}, {}], failed: [{}] })) });
    render(<ArmyPanel shadows={FOUR_IDLE.slice(0, 3)} missions={[]} now={NOW} onRefresh={vi.fn()} api={api} />);
    await userEvent.click(screen.getByRole('button', { name: 'Missão em Massa' }));
    const dialog = screen.getByRole('dialog', { name: '3 automações selecionadas' });
    expect(within(dialog).getByText('[ MISSÃO EM MASSA ]')).toBeTruthy();
    await userEvent.click(within(dialog).getByRole('button', { name: /^Defesa/ }));

    expect(api.deployMissionsBulk).toHaveBeenCalledWith(
      ['a', 'b', 'c'].map((id) => ({ shadow_id: id, mission_type: 'DEFENSE', difficulty: 4, duration_hours: 6 })),
    );
    expect((await screen.findByRole('alert')).textContent).toBe('2 missões enviadas, 1 falha.');
    expect(screen.queryByRole('dialog')).toBeNull();

    act(() => vi.advanceTimersByTime(2000));
    expect(screen.queryByRole('alert')).not.toBeNull();
    act(() => vi.advanceTimersByTime(1000));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('a failed single dispatch says so with the service’s text', async () => {
    const api = fakeApi({ deployMission: vi.fn(async () => Promise.reject(new ApiError('Já está em missão.', 409))) });
    render(<ArmyPanel shadows={FOUR_IDLE.slice(0, 1)} missions={[]} now={NOW} onRefresh={vi.fn()} api={api} />);
    await userEvent.click(within(card('Sombra a')).getByRole('button', { name: 'Enviar' }));
    await userEvent.click(screen.getByRole('button', { name: /^Reconhecimento/ }));
    expect(api.deployMission).toHaveBeenCalledWith('a', { mission_type: 'RECON', difficulty: 1, duration_hours: 2 });
    expect((await screen.findByRole('alert')).textContent).toBe('Falha ao enviar: Já está em missão.');
  });

  it('collecting two ready shadows of which one fails keeps both rows with their outcomes after the refresh', async () => {
    const outcomes = [
      { shadow_id: 'a', success: true, rewards: { gold: 30, item_chance: 0.4, shadow_xp: 12 } },
      { shadow_id: 'b', success: false, rewards: {} },
    ];
    const api = fakeApi({ resolveMissions: vi.fn(async () => ({ resolved_count: 2, outcomes })) });
    const shadows = [shadow('a'), shadow('b'), shadow('c')];
    const missions = [running('a', -HOUR, 'TRAINING'), running('b', -1, 'DEFENSE'), running('c', HOUR)];
    const refresh = vi.fn();
    const view = render(<ArmyPanel shadows={shadows} missions={missions} now={NOW} onRefresh={refresh} api={api} />);

    await userEvent.click(screen.getByRole('button', { name: 'Coletar (2)' }));
    const dialog = screen.getByRole('dialog', { name: '2 missões aguardam coleta' });
    expect(
      within(dialog)
        .getAllByRole('listitem')
        .map((row) => row.textContent),
    ).toEqual(['Sombra aTreinamento · 2h · Dif 1C', 'Sombra bDefesa · 2h · Dif 1C']);
    await userEvent.click(within(dialog).getByRole('button', { name: 'Coletar Recompensas' }));

    const result = await screen.findByRole('dialog', { name: 'As automações retornaram.' });
    expect(within(result).getByText('1 sucesso, 1 falha. Recompensas distribuídas.')).toBeTruthy();
    expect(refresh).toHaveBeenCalledTimes(1);
    // The refresh brings every shadow back idle: the rows stay as collected.
    view.rerender(<ArmyPanel shadows={shadows} missions={[]} now={NOW} onRefresh={refresh} api={api} />);
    const rows = within(screen.getByRole('dialog', { name: 'As automações retornaram.' })).getAllByRole('listitem');
    expect(rows.map((row) => row.textContent)).toEqual([
      'Sombra a retornou de treinamento+30 gold · +12 XPC',
      'Sombra b falhou em defesaC',
    ]);
  });

  it('a shadow the service did not resolve is not reported as returned', async () => {
    const api = fakeApi({
      resolveMissions: vi.fn(async () => ({
        resolved_count: 1,
        outcomes: [{ shadow_id: 'a', success: true, rewards: { gold: 5 } }],
      })),
    });
    const shadows = [shadow('a'), shadow('b')];
    render(
      <ArmyPanel
        shadows={shadows}
        missions={[running('a', -1), running('b', -1, 'DEFENSE')]}
        now={NOW}
        onRefresh={vi.fn()}
        api={api}
      />,
    );
    await userEvent.click(screen.getByRole('button', { name: 'Coletar (2)' }));
    await userEvent.click(screen.getByRole('button', { name: 'Coletar Recompensas' }));
    const result = await screen.findByRole('dialog', { name: 'As automações retornaram.' });
    expect(within(result).getByText('1 missão concluída. Recompensas distribuídas.')).toBeTruthy();
    expect(
      within(result)
        .getAllByRole('listitem')
        .map((row) => row.textContent),
    ).toEqual(['Sombra a retornou de reconhecimento+5 goldC', 'Sombra b ainda não retornouC']);
  });

  it('shows the state of each shadow and filters by it', async () => {
    const shadows = [shadow('a', 'S'), shadow('b', 'E'), { ...shadow('c'), source_card_name: null, shadow_type: null }];
    const missions = [running('a', 2 * HOUR + 5 * 60_000), running('b', -1)];
    render(<ArmyPanel shadows={shadows} missions={missions} now={NOW} onRefresh={vi.fn()} api={fakeApi()} />);
    expect(within(card('Sombra a')).getByText('Reconhecimento · retorna em 2h 5m')).toBeTruthy();
    expect(within(card('Sombra b')).getByText('Reconhecimento concluída · aguardando coleta')).toBeTruthy();
    expect(within(card('Sombra c')).getByText('Origem desconhecida')).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Suas automações · 3' })).toBeTruthy();

    const chip = (name: RegExp) => screen.getByRole('button', { name });
    expect(chip(/^Todas \(3\)$/).getAttribute('aria-pressed')).toBe('true');
    await userEvent.click(chip(/^Prontas \(1\)$/));
    expect(screen.getAllByRole('article').map((item) => item.getAttribute('aria-label'))).toEqual(['Sombra b']);

    // Opening a card shows its abilities and "Ativar".
    await userEvent.click(chip(/^Todas/));
    await userEvent.click(within(card('Sombra c')).getByRole('button', { expanded: false }));
    expect(within(card('Sombra c')).getByText('Invocada 4x')).toBeTruthy();
    expect(within(card('Sombra c')).getByRole('button', { name: 'Ativar' })).toBeTruthy();
  });

  it('with no shadows at all: the army waits', () => {
    render(<ArmyPanel shadows={[]} missions={[]} now={NOW} onRefresh={vi.fn()} api={fakeApi()} />);
    expect(screen.getByText('O exército aguarda.')).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Suas automações' })).toBeTruthy();
    expect(screen.queryByRole('group', { name: 'Filtrar automações' })).toBeNull();
  });
});
