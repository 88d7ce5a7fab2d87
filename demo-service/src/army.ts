// The demo's rules for automations ("shadows") and their missions. Outcomes
// are decided here, from the shadow and the mission alone, so that the same
// situation always ends the same way: the interface only asks.

import type { Rank } from './account-data.ts';
import type { GameRecords, InventoryItem, Mission, Shadow } from './game-records.ts';

export const RANKS: readonly Rank[] = ['E', 'D', 'C', 'B', 'A', 'S'];

/** The loyalty a shadow of each rank must reach to rise to the next one (S is the top). */
export const PROMOTION_LOYALTY: Record<Rank, number | null> = { E: 2, D: 4, C: 6, B: 8, A: 10, S: null };

/** The mission kinds a shadow can be sent on. */
export const MISSION_KINDS = ['RESOURCE_GATHER', 'RECON', 'DEFENSE', 'TRAINING'] as const;
export type MissionKind = (typeof MISSION_KINDS)[number];

export const MAX_MISSION_HOURS = 24;
export const MAX_MISSION_DIFFICULTY = 5;

const HOUR_MS = 60 * 60 * 1000;

export interface DeployRequest {
  mission_type: MissionKind;
  duration_hours: number;
  difficulty: number;
}

export type Checked<T> = { ok: true; value: T } | { ok: false; detail: string };

const wholeIn = (value: unknown, low: number, high: number): value is number =>
  typeof value === 'number' && Number.isInteger(value) && value >= low && value <= high;

/**
 * A dispatch as the interface sends it. Kind, hours and difficulty are
 * checked; `rewards` is accepted for compatibility and ignored, because the
 * service decides what a mission pays.
 */
export function checkDeploy(raw: unknown): Checked<DeployRequest> {
  if (typeof raw !== 'object' || raw === null || Array.isArray(raw)) {
    return { ok: false, detail: 'Envie a missão como um objeto JSON.' };
  }
  const body = raw as Record<string, unknown>;
  const kind = body.mission_type ?? 'RESOURCE_GATHER';
  const hours = body.duration_hours ?? 4;
  const difficulty = body.difficulty ?? 3;
  if (typeof kind !== 'string' || !(MISSION_KINDS as readonly string[]).includes(kind)) {
    return { ok: false, detail: `Tipo de missão desconhecido: ${String(kind)}.` };
  }
  if (!wholeIn(hours, 1, MAX_MISSION_HOURS)) {
    return { ok: false, detail: `A duração deve ser um número inteiro de horas entre 1 e ${MAX_MISSION_HOURS}.` };
  }
  if (!wholeIn(difficulty, 1, MAX_MISSION_DIFFICULTY)) {
    return { ok: false, detail: `A dificuldade deve ser um número inteiro entre 1 e ${MAX_MISSION_DIFFICULTY}.` };
  }
  return { ok: true, value: { mission_type: kind as MissionKind, duration_hours: hours, difficulty } };
}

/** The shadow's running mission: the last one under way with its id. */
export function runningMissionOf(records: Pick<GameRecords, 'missions'>, shadowId: string): Mission | undefined {
  return records.missions.filter((mission) => mission.status === 'RUNNING' && mission.shadow_id === shadowId).at(-1);
}

export const isIdle = (records: Pick<GameRecords, 'missions'>, shadow: Shadow) =>
  runningMissionOf(records, shadow.id) === undefined;

export interface Invocation {
  shadow: Shadow;
  /** The new rank, when this invocation raised it. */
  promoted_to?: Rank;
  from_rank?: Rank;
}

/** One activation: the counter and loyalty rise; loyalty at the rank's threshold raises the rank. */
export function invoke(shadow: Shadow): Invocation {
  shadow.times_invoked += 1;
  shadow.loyalty_level += 1;
  const threshold = PROMOTION_LOYALTY[shadow.rank];
  if (threshold === null || shadow.loyalty_level < threshold) return { shadow };
  const from = shadow.rank;
  shadow.rank = RANKS[RANKS.indexOf(from) + 1] as Rank;
  return { shadow, promoted_to: shadow.rank, from_rank: from };
}

/** What a shadow can take on: its level plus two per rank above E. */
export const powerOf = (shadow: Shadow) => shadow.shadow_level + 2 * RANKS.indexOf(shadow.rank);

/** A mission succeeds when the shadow's power reaches three times its difficulty. */
export const succeeds = (shadow: Shadow, mission: Mission) => powerOf(shadow) >= 3 * mission.difficulty;

/** The odds a gathering shows for an item: the shadow's power against ten times the difficulty. */
export const itemChance = (shadow: Shadow, mission: Mission) =>
  Math.min(1, Math.round((powerOf(shadow) / (10 * mission.difficulty)) * 100) / 100);

/** A gathering brings an item home when its odds are at least even. */
export const ITEM_FOUND_AT = 0.5;

/** What a successful mission pays, by kind; a failed one pays nothing. */
export function rewardsOf(shadow: Shadow, mission: Mission): Record<string, number> {
  const { duration_hours: hours, difficulty } = mission;
  switch (mission.mission_type) {
    case 'RESOURCE_GATHER':
      return { gold: 10 * hours + 5 * difficulty, item_chance: itemChance(shadow, mission) };
    case 'RECON':
      return { exp_bonus: 10 * hours * difficulty, intel: difficulty };
    case 'DEFENSE':
      return { gold: 20 * hours + 10 * difficulty, reputation: difficulty };
    case 'TRAINING':
      return { shadow_xp: 15 * hours + 5 * difficulty };
    default:
      return { gold: 5 * hours };
  }
}

export function newMission(id: string, shadowId: string, request: DeployRequest, now: Date): Mission {
  return {
    id,
    shadow_id: shadowId,
    status: 'RUNNING',
    mission_type: request.mission_type,
    started_at: now.toISOString(),
    completes_at: new Date(now.getTime() + request.duration_hours * HOUR_MS).toISOString(),
    duration_hours: request.duration_hours,
    difficulty: request.difficulty,
  };
}

/** The item a successful gathering brings home, named after the shadow. */
export function foundItem(id: string, shadow: Shadow): InventoryItem {
  return {
    id,
    name: 'Fragmento de Cristal',
    description: `Trazido por ${shadow.name} de uma coleta.`,
    rarity: 'COMMON',
    slot: null,
    item_type: 'consumable',
    stats: {},
    equipped: false,
  };
}

/** Shadow experience needed per level: training raises the level once this much is earned. */
export const SHADOW_XP_PER_LEVEL = 50;
