// The army panel's texts and figures, without React: the mission kinds
// offered, the messages of group operations and the collection result.
import { isRecord } from '../../core/api';
import type { InvokeAllResult, MissionOutcome, ResolveResult } from '../game-types';
import { missionLabel } from '../shadows';

export interface MissionKind {
  key: string;
  label: string;
  hours: number;
  difficulty: number;
  description: string;
}

export const MISSION_KINDS: readonly MissionKind[] = [
  {
    key: 'RESOURCE_GATHER',
    label: 'Coleta',
    hours: 4,
    difficulty: 2,
    description: 'Ouro + chance de item. Risco baixo.',
  },
  {
    key: 'RECON',
    label: 'Reconhecimento',
    hours: 2,
    difficulty: 1,
    description: 'Intel + bônus de pontos. Volta rápido.',
  },
  { key: 'DEFENSE', label: 'Defesa', hours: 6, difficulty: 4, description: 'Ouro pesado + reputação. Maior risco.' },
  {
    key: 'TRAINING',
    label: 'Treinamento',
    hours: 3,
    difficulty: 2,
    description: 'XP direto para a automação. Sem itens.',
  },
];

export interface PanelMessage {
  kind: 'ok' | 'error';
  text: string;
}

const plural = (count: number, one: string, many: string) => (count === 1 ? one : many);
const count = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

/** "{n} automação ativada." / "{n} automações ativadas." */
export const activatedText = (n: number) => `${n} ${plural(n, 'automação ativada', 'automações ativadas')}.`;

/**
 * The report of activating every idle automation: promotions first (when
 * `withPromotions`), else how many were activated and the loyalty gained.
 */
export function invokeAllText(result: InvokeAllResult, withPromotions: boolean): string {
  const promoted = (Array.isArray(result.shadows) ? result.shadows : []).filter(
    (shadow) => isRecord(shadow) && shadow.promoted_to,
  );
  if (withPromotions && promoted.length > 0) {
    return promoted
      .map((shadow) => `👑 ${shadow.name ?? 'Automação'} ascendeu ao rank ${shadow.promoted_to}`)
      .join(' · ');
  }
  const invoked = count(result.invoked);
  if (invoked <= 0) return 'Nenhuma automação ociosa para ativar.';
  const loyalty = count(result.loyalty_gained);
  return `${invoked} ${plural(invoked, 'automação ativada', 'automações ativadas')}${loyalty > 0 ? ` (+${loyalty} lealdade)` : ''}.`;
}

/** The report of a group dispatch, from the lengths of its lists. */
export function deployBulkMessage(deployed: number, failed: number): PanelMessage {
  if (deployed > 0) {
    const failures = failed > 0 ? `, ${failed} ${plural(failed, 'falha', 'falhas')}` : '';
    return {
      kind: failed > 0 ? 'error' : 'ok',
      text: `${deployed} ${plural(deployed, 'missão enviada', 'missões enviadas')}${failures}.`,
    };
  }
  return {
    kind: 'error',
    text: failed > 0 ? 'Nenhuma missão enviada: automações indisponíveis.' : 'Nenhuma missão enviada.',
  };
}

/** "{n} missão aguarda coleta" / "{n} missões aguardam coleta". */
export const awaitingText = (n: number) => `${n} ${plural(n, 'missão aguarda coleta', 'missões aguardam coleta')}`;

/** The line under "As automações retornaram.". */
export function resultSummary(result: ResolveResult): string {
  const outcomes = result.outcomes ?? [];
  const failed = outcomes.filter((outcome) => outcome.success === false).length;
  const succeeded = outcomes.filter((outcome) => outcome.success === true).length;
  if (failed > 0) {
    return `${succeeded} ${plural(succeeded, 'sucesso', 'sucessos')}, ${failed} ${plural(failed, 'falha', 'falhas')}. Recompensas distribuídas.`;
  }
  const resolved = count(result.resolved_count);
  return `${resolved} ${plural(resolved, 'missão concluída', 'missões concluídas')}. Recompensas distribuídas.`;
}

const REWARD_NAMES: Record<string, string> = { shadow_xp: 'XP', exp_bonus: 'EXP' };

/** The numeric rewards above zero as "+{value} {name}", `item_chance` left out. */
export function rewardsLine(rewards: MissionOutcome['rewards']): string {
  if (!isRecord(rewards)) return '';
  return Object.entries(rewards)
    .filter(([name, value]) => name !== 'item_chance' && typeof value === 'number' && value > 0)
    .map(([name, value]) => `+${value as number} ${REWARD_NAMES[name] ?? name}`)
    .join(' · ');
}

export type ReturnedState = 'success' | 'failure' | 'unresolved';

/** How a shadow of the collection came back: only an outcome from the service says it did. */
export function returnedState(outcome: MissionOutcome | undefined): ReturnedState {
  if (!outcome) return 'unresolved';
  return outcome.success === false ? 'failure' : 'success';
}

/** What follows the shadow's name in its result row. */
export function returnedText(state: ReturnedState, missionType: string | null | undefined): string {
  const label = missionLabel(missionType).toLowerCase();
  if (state === 'failure') return ` falhou em ${label}`;
  if (state === 'success') return ` retornou de ${label}`;
  return ' ainda não retornou';
}
