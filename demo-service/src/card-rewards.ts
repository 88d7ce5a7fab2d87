// What completing a card does to the player's game: points in the log and
// the profile (levels carried over), the day's activity and streak, and the
// board's completion count. A card is rewarded once: moving it out of Done
// and back earns nothing more and keeps what it earned.

import type { AccountData, BoardCard, GameProfile } from './account-data.ts';
import { completionPoints } from './board.ts';
import { calendarDate } from './demo-game.ts';
import type { ExpLogEntry } from './game-records.ts';
import { saoPauloWeekStart } from './sao-paulo-time.ts';

/** The points log's source for a completed card; the week's completions are counted by it. */
export const CARD_COMPLETED = 'CARD_COMPLETED';
/** Each level asks this many points more than the one before. */
export const LEVEL_STEP = 100;

export interface Reward {
  points: number;
  entry: ExpLogEntry;
  /** The levels reached, in order; empty when none. */
  levels: number[];
  streak_days: number;
}

/** Adds points to the profile; a level's surplus carries into the next. Answers the levels reached. */
export function addPoints(profile: GameProfile, points: number): number[] {
  const levels: number[] = [];
  profile.exp = (profile.exp ?? 0) + points;
  while (profile.exp_to_next !== null && profile.exp_to_next > 0 && profile.exp >= profile.exp_to_next) {
    profile.exp -= profile.exp_to_next;
    profile.exp_to_next += LEVEL_STEP;
    profile.level += 1;
    profile.unspent_points += 1;
    levels.push(profile.level);
  }
  return levels;
}

/**
 * Rewards the card's first completion at `now`; undefined when it was rewarded
 * before. `newId` names the points log entries.
 */
export function rewardCompletion(
  data: AccountData,
  card: BoardCard,
  now: Date,
  newId: () => string,
): Reward | undefined {
  const { board, game } = data;
  if (board.rewarded_card_ids.includes(card.id)) return undefined;
  board.rewarded_card_ids.push(card.id);
  board.counters.cards_completed_total += 1;

  const points = completionPoints(card);
  const stamp = now.toISOString();
  const entry: ExpLogEntry = {
    id: newId(),
    amount: points,
    source: CARD_COMPLETED,
    source_detail: `Tarefa concluída: ${card.title}`,
    attributes_affected: {},
    created_at: stamp,
  };
  game.exp_log.push(entry);
  const levels = addPoints(game.profile, points);
  for (const level of levels) {
    game.exp_log.push({
      id: newId(),
      amount: 0,
      source: 'LEVEL_UP',
      source_detail: `Nível ${level} alcançado`,
      attributes_affected: {},
      created_at: stamp,
    });
  }

  // The day's target is one completed card; meeting it the first time today extends the streak.
  const today = calendarDate(now);
  const day = game.daily[today] ?? { target_met: false, cards_completed: 0 };
  if (!day.target_met) game.profile.streak_days += 1;
  game.daily[today] = { target_met: true, cards_completed: day.cards_completed + 1 };

  return { points, entry, levels, streak_days: game.profile.streak_days };
}

export interface BoardStats {
  sprints_finalized: number;
  cards_completed_total: number;
  cards_completed_week: number;
  hunt_minutes_total: number;
  streak_days: number;
}

/** The board's figures at `now`; the week runs from Monday in São Paulo. */
export function boardStats(data: AccountData, now: Date): BoardStats {
  const weekStart = saoPauloWeekStart(now).getTime();
  const cardsThisWeek = data.game.exp_log.filter(
    (entry) => entry.source === CARD_COMPLETED && Date.parse(entry.created_at) >= weekStart,
  ).length;
  return {
    ...data.board.counters,
    cards_completed_week: cardsThisWeek,
    streak_days: data.game.profile.streak_days,
  };
}
