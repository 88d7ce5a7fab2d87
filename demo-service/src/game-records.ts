// The game records each account keeps besides its profile, in the shape the
// interface reads them. The rules that change them (points, levels, missions)
// are the real service's; the demo only stores and answers them.

import type { AttributeCode, Rank } from './account-data.ts';
import type { Wish } from './wishes.ts';

export interface Penalty {
  id: string;
  /** Shown to the user as is. */
  penalty_type: string;
  severity: number;
  /** ISO time, or null for a penalty without an end. */
  expires_at: string | null;
  /** Effect name → value, shown as "name: value". */
  effects: Record<string, string | number>;
  triggered_by: string;
}

export interface Skill {
  id: string;
  skill_name: string;
  skill_level: number;
  exp: number;
  exp_to_next: number;
  times_used: number;
  passive_effect: string | null;
  description: string | null;
}

/** One movement of points; `amount` is negative for a loss. */
export interface ExpLogEntry {
  id: string;
  amount: number;
  source: string;
  source_detail: string | null;
  attributes_affected: Partial<Record<AttributeCode, number>>;
  created_at: string;
}

export type QuestStatus = 'ACTIVE' | 'COMPLETED' | 'FAILED';

export interface GameQuest {
  id: string;
  /** DAILY, EMERGENCY, WEEKLY, CHALLENGE, BOSS, RECURRING or another code. */
  quest_type: string;
  title: string;
  description: string;
  objective: string;
  status: QuestStatus;
  /** ISO time, or null. */
  deadline: string | null;
  /** Lateness as the service sees it; recomputed on every read when a deadline is set. */
  expired: boolean;
  days_overdue: number;
  progress_current: number;
  progress_total: number;
  reward_exp: number;
  reward_extra: Record<string, string | number>;
  /** Its `exp` entry is the points lost on failure. */
  penalty: Record<string, string | number>;
  completed_at: string | null;
}

export interface RecurringQuest {
  id: string;
  title: string;
  description: string;
  /** ACTIVE, COMPLETED, PAUSED, EXPIRED, CANCELLED or ABANDONED. */
  status: string;
  /** DAILY, WEEKDAY, WEEKLY, BIWEEKLY, CUSTOM or another code. */
  recurrence: string;
  objective_per_day: string;
  card_difficulty: number;
  card_name_template: string;
  card_labels: string;
  /** Calendar dates, YYYY-MM-DD. */
  start_date: string;
  end_date: string;
  progress_current: number;
  progress_total: number;
  /** Day markers of a CUSTOM recurrence. */
  custom_days?: string[];
  /** Points each day's card grants. */
  reward_exp_per_day?: number;
}

export interface Shadow {
  id: string;
  name: string;
  rank: Rank;
  shadow_level: number;
  loyalty_level: number;
  abilities: string[];
  times_invoked: number;
  source_card_name: string;
  shadow_type: string;
}

/**
 * A shadow's mission. The shadow's state follows from it: no RUNNING mission
 * is idle, a RUNNING one whose `completes_at` has passed is ready to collect.
 */
export interface Mission {
  id: string;
  shadow_id: string;
  /** "RUNNING" while under way, "COMPLETED" once collected. */
  status: string;
  mission_type: string;
  started_at: string;
  completes_at: string;
  duration_hours: number;
  difficulty: number;
}

export type Rarity = 'COMMON' | 'UNCOMMON' | 'RARE' | 'EPIC' | 'LEGENDARY';

/** An item the player holds. Items with a slot can be equipped, one per slot. */
export interface InventoryItem {
  id: string;
  name: string;
  description: string;
  rarity: Rarity;
  /** weapon, armor, helmet, boots, accessory; null for items that are not worn. */
  slot: string | null;
  /** rune, consumable, or the slot's name for worn items. */
  item_type: string;
  /** Stat code → bonus while equipped. */
  stats: Record<string, number>;
  equipped: boolean;
}

/** What one calendar day (YYYY-MM-DD) achieved; a day without a record had no activity. */
export interface DailySurvival {
  target_met: boolean;
  cards_completed: number;
}

/** Every game record of one account. */
export interface GameRecords {
  penalties: Penalty[];
  skills: Skill[];
  /** In the order the points moved; reads answer newest first. */
  exp_log: ExpLogEntry[];
  quests: GameQuest[];
  recurring: RecurringQuest[];
  shadows: Shadow[];
  missions: Mission[];
  /** By calendar date, YYYY-MM-DD. */
  daily: Record<string, DailySurvival>;
  /** Goals planned into recurring quests (`recurring`), in the order they were made. */
  wishes: Wish[];
  /** The items held, in the order they were obtained. */
  inventory: InventoryItem[];
}

/** A new player's records: nothing yet. */
export function emptyGameRecords(): GameRecords {
  return {
    penalties: [],
    skills: [],
    exp_log: [],
    quests: [],
    recurring: [],
    shadows: [],
    missions: [],
    daily: {},
    wishes: [],
    inventory: [],
  };
}

const DAY_MS = 24 * 60 * 60 * 1000;

/** The quest as seen at `now`: an active quest past its deadline is expired, by whole days. */
export function questAsOf(quest: GameQuest, now: Date): GameQuest {
  if (quest.deadline === null) return quest;
  const late = now.getTime() - Date.parse(quest.deadline);
  const expired = quest.status === 'ACTIVE' && late > 0;
  return { ...quest, expired, days_overdue: expired ? Math.floor(late / DAY_MS) : 0 };
}
