// The game records the service keeps for the signed-in user, as this client
// reads them. Every field may be missing or null in an answer; the pages read
// them defensively.

export type AttributeCode = 'FOR' | 'AGI' | 'VIT' | 'INT' | 'PER';
export const ATTRIBUTE_CODES: readonly AttributeCode[] = ['FOR', 'AGI', 'VIT', 'INT', 'PER'];

export interface GameProfile {
  level?: number | null;
  exp?: number | null;
  exp_to_next?: number | null;
  rank?: string | null;
  player_class?: string | null;
  title?: string | null;
  streak_days?: number | null;
  gold?: number | null;
  silver?: number | null;
  bronze?: number | null;
  ascension_completed?: boolean | null;
  debuffs?: unknown;
  mp?: number | null;
  mp_max?: number | null;
  stamina_current?: number | null;
  stamina_max?: number | null;
  attributes?: Partial<Record<string, number>> | null;
  unspent_points?: number | null;
}

export interface Penalty {
  id?: string | number;
  penalty_type?: string | null;
  severity?: number | string | null;
  expires_at?: string | null;
  effects?: Record<string, unknown> | null;
  triggered_by?: string | null;
}

export interface DailySurvival {
  target_met?: boolean | null;
  cards_completed?: number | null;
}

export interface Skill {
  id?: string | number;
  skill_name?: string | null;
  skill_level?: number | null;
  exp?: number | null;
  exp_to_next?: number | null;
  times_used?: number | null;
  passive_effect?: string | null;
  description?: string | null;
}

export interface ExpLogEntry {
  id?: string | number;
  amount?: number | null;
  source?: string | null;
  source_detail?: string | null;
  attributes_affected?: Record<string, number> | null;
  created_at?: string | null;
}

export interface GameQuest {
  id?: string | number;
  quest_type?: string | null;
  title?: string | null;
  description?: string | null;
  objective?: string | null;
  deadline?: string | null;
  expired?: boolean | null;
  days_overdue?: number | null;
  progress_current?: number | null;
  progress_total?: number | null;
  reward_exp?: number | null;
  /** Extra rewards, name → value. */
  reward_extra?: Record<string, unknown> | null;
  /** Penalties, name → value; `exp` is the points lost on failure. */
  penalty?: ({ exp?: number | null } & Record<string, unknown>) | null;
  status?: string | null;
  completed_at?: string | null;
}

/** A goal that puts a card on the board on a schedule, for a number of days. */
export interface RecurringQuest {
  id?: string | number;
  title?: string | null;
  description?: string | null;
  /** ACTIVE, COMPLETED, PAUSED, EXPIRED, CANCELLED, ABANDONED. */
  status?: string | null;
  /** DAILY, WEEKDAY, WEEKLY, BIWEEKLY, CUSTOM or another code. */
  recurrence?: string | null;
  /** Day markers of a CUSTOM recurrence. */
  custom_days?: unknown;
  objective_per_day?: string | null;
  reward_exp_per_day?: number | null;
  card_difficulty?: number | string | null;
  card_name_template?: string | null;
  card_labels?: string | null;
  start_date?: string | null;
  end_date?: string | null;
  progress_current?: number | null;
  progress_total?: number | null;
}

/**
 * A recurring quest the service proposes for a goal. Members the client does
 * not read are kept: approving posts the suggestion back unchanged.
 */
export interface RecurringSuggestion extends Record<string, unknown> {
  title?: string | null;
  description?: string | null;
  recurrence?: string | null;
  objective_per_day?: string | null;
  card_difficulty?: number | string | null;
  card_name_template?: string | null;
  card_labels?: string | null;
  duration_days?: number | null;
}

export interface Shadow {
  id?: string | number;
  name?: string | null;
  rank?: string | null;
  shadow_level?: number | null;
  loyalty_level?: number | null;
  abilities?: unknown;
  times_invoked?: number | null;
  source_card_name?: string | null;
  shadow_type?: string | null;
}

export interface Mission {
  shadow_id?: string | number;
  status?: string | null;
  mission_type?: string | null;
  completes_at?: string | null;
  duration_hours?: number | null;
  difficulty?: number | null;
}

/** A board card offered for a focus session. */
export interface HuntCard {
  id?: string;
  /** The title with its card name marks. */
  name?: string | null;
  desc?: string | null;
  due?: string | null;
  dueComplete?: boolean | null;
  labels?: unknown;
  list_name?: string | null;
  minutes_logged?: number | null;
}

export interface HuntCardLists {
  to_do: HuntCard[];
  doing: HuntCard[];
}

/** Points added per attribute by one distribution. */
export type AttributePoints = Partial<Record<AttributeCode, number>>;

/** What one activation of all idle automations did. */
export interface InvokeAllResult {
  invoked?: number | null;
  loyalty_gained?: number | null;
  /** `promoted_to` is the new rank of a shadow that rose. */
  shadows?: { name?: string | null; promoted_to?: string | null }[] | null;
}

/** A group dispatch: only the lengths of the lists are read. */
export interface DeployBulkResult {
  deployed?: unknown[] | null;
  failed?: unknown[] | null;
}

export interface MissionOutcome {
  shadow_id?: string | number;
  success?: boolean | null;
  /** Reward name → value. */
  rewards?: Record<string, unknown> | null;
}

export interface ResolveResult {
  resolved_count?: number | null;
  outcomes?: MissionOutcome[] | null;
}

/** An item held. Items with a `slot` can be worn. */
export interface InventoryItem {
  id?: string | number;
  name?: string | null;
  description?: string | null;
  rarity?: string | null;
  slot?: string | null;
  item_type?: string | null;
  /** Stat name → value. */
  stats?: Record<string, unknown> | null;
  equipped?: boolean | null;
}
