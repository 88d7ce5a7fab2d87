import { describe, expect, it } from 'vitest';
import type { InvokeAllResult, ResolveResult } from '../game-types';
import {
  deployBulkMessage,
  invokeAllText,
  resultSummary,
  returnedState,
  returnedText,
  rewardsLine,
} from './army-figures';

describe('rewards line', () => {
  it.each<[string, unknown, string]>([
    ['gold, item odds and shadow XP', { gold: 30, item_chance: 0.4, shadow_xp: 12 }, '+30 gold · +12 XP'],
    ['points bonus and a custom reward', { exp_bonus: 20, intel: 1 }, '+20 EXP · +1 intel'],
    ['zero, negative and text values', { gold: 0, reputation: -2, note: 'x', intel: 3 }, '+3 intel'],
    ['no rewards', {}, ''],
    ['not an object', null, ''],
  ])('%s', (_name, rewards, line) => {
    expect(rewardsLine(rewards as Record<string, unknown> | null)).toBe(line);
  });
});

describe('activating every idle automation', () => {
  it.each<[string, InvokeAllResult, boolean, string]>([
    [
      'promotions lead',
      {
        invoked: 3,
        loyalty_gained: 3,
        shadows: [{ name: 'Escudeiro', promoted_to: 'D' }, { name: 'Vigia', promoted_to: 'A' }, { name: 'Eco' }],
      },
      true,
      '👑 Escudeiro ascendeu ao rank D · 👑 Vigia ascendeu ao rank A',
    ],
    [
      'a selection reports counts, not promotions',
      { invoked: 3, loyalty_gained: 3, shadows: [{ name: 'Escudeiro', promoted_to: 'D' }] },
      false,
      '3 automações ativadas (+3 lealdade).',
    ],
    ['one, without loyalty', { invoked: 1, loyalty_gained: 0 }, true, '1 automação ativada.'],
    ['none', { invoked: 0 }, true, 'Nenhuma automação ociosa para ativar.'],
    ['an empty answer', {}, true, 'Nenhuma automação ociosa para ativar.'],
  ])('%s', (_name, result, withPromotions, text) => {
    expect(invokeAllText(result, withPromotions)).toBe(text);
  });
});

describe('group dispatch report', () => {
  it.each<[number, number, string, string]>([
    [3, 0, 'ok', '3 missões enviadas.'],
    [1, 0, 'ok', '1 missão enviada.'],
    [2, 1, 'error', '2 missões enviadas, 1 falha.'],
    [1, 2, 'error', '1 missão enviada, 2 falhas.'],
    [0, 3, 'error', 'Nenhuma missão enviada: automações indisponíveis.'],
    [0, 0, 'error', 'Nenhuma missão enviada.'],
  ])('%i sent, %i failed → %s "%s"', (deployed, failed, kind, text) => {
    expect(deployBulkMessage(deployed, failed)).toEqual({ kind, text });
  });
});

describe('collection result', () => {
  it.each<[string, ResolveResult, string]>([
    [
      'one success, one failure',
      { resolved_count: 2, outcomes: [{ success: true }, { success: false }] },
      '1 sucesso, 1 falha. Recompensas distribuídas.',
    ],
    [
      'two successes, three failures',
      {
        resolved_count: 5,
        outcomes: [{ success: true }, { success: true }, { success: false }, { success: false }, { success: false }],
      },
      '2 sucessos, 3 falhas. Recompensas distribuídas.',
    ],
    [
      'one resolved',
      { resolved_count: 1, outcomes: [{ success: true }] },
      '1 missão concluída. Recompensas distribuídas.',
    ],
    ['none resolved', { resolved_count: 0, outcomes: [] }, '0 missões concluídas. Recompensas distribuídas.'],
  ])('%s', (_name, result, text) => {
    expect(resultSummary(result)).toBe(text);
  });

  it('names a shadow as returned only when the service resolved it', () => {
    expect(returnedText(returnedState({ shadow_id: 'a', success: true }), 'DEFENSE')).toBe(' retornou de defesa');
    expect(returnedText(returnedState({ shadow_id: 'a', success: false }), 'RECON')).toBe(' falhou em reconhecimento');
    expect(returnedText(returnedState({ shadow_id: 'a' }), 'PATROL')).toBe(' retornou de missão');
    expect(returnedText(returnedState(undefined), 'DEFENSE')).toBe(' ainda não retornou');
  });
});
