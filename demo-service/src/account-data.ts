// What each account keeps on the service besides its sign-in: the game
// profile and records, the board, the state of its sync and its study. Every account has its own
// record, made by one of the two factories below; features add their data
// here (a field in AccountData, filled by both factories).

import { demoBoard } from './demo-board.ts';
import { demoGame } from './demo-game.ts';
import { demoNotes } from './demo-notes.ts';
import { demoStudy } from './demo-study.ts';
import { emptyGameRecords, type GameRecords } from './game-records.ts';
import type { Note } from './notes.ts';
import { emptyStudy, type StudyData } from './study.ts';
import { demoMemories } from './demo-memories.ts';
import { emptyMemories, type MemoryData } from './memories.ts';
import { emptyTeaching, type TeachingData } from './teaching-jobs.ts';
import { demoPapers, emptyPapers, type PaperData } from './papers.ts';

export type AttributeCode = 'FOR' | 'AGI' | 'VIT' | 'INT' | 'PER';
export const ATTRIBUTE_CODES: readonly AttributeCode[] = ['FOR', 'AGI', 'VIT', 'INT', 'PER'];
export type Rank = 'E' | 'D' | 'C' | 'B' | 'A' | 'S';
export type PlayerClass =
  'HUNTER_E' | 'HUNTER_D' | 'HUNTER_C' | 'HUNTER_B' | 'HUNTER_A' | 'HUNTER_S' | 'SHADOW_MONARCH';

export interface GameProfile {
  level: number;
  /** Points inside the current level, and points needed for the next. */
  exp: number | null;
  exp_to_next: number | null;
  rank: Rank;
  player_class: PlayerClass;
  title: string;
  streak_days: number;
  gold: number;
  silver: number;
  bronze: number;
  ascension_completed: boolean;
  debuffs: string[];
  mp: number | null;
  mp_max: number | null;
  stamina_current: number | null;
  stamina_max: number | null;
  attributes: Record<AttributeCode, number>;
  unspent_points: number;
}

export type Difficulty = 1 | 2 | 3 | 5 | 8 | 13 | 21;

export interface BoardLabel {
  id: string;
  name: string;
  color: string;
}

export interface BoardCard {
  id: string;
  title: string;
  difficulty: Difficulty | null;
  desc: string;
  /** ISO time, or null. */
  due: string | null;
  due_complete: boolean;
  labels: BoardLabel[];
  /** The name of the column holding the card. */
  list: string;
  /** Minutes logged by focus sessions. */
  minutes: number;
}

export interface BoardColumn {
  id: string;
  name: string;
  /** In display order. */
  cards: BoardCard[];
}

/** Board figures kept as counters; the week's completions are read from the points log. */
export interface BoardCounters {
  sprints_finalized: number;
  cards_completed_total: number;
  hunt_minutes_total: number;
}

export interface Board {
  columns: BoardColumn[];
  labels: BoardLabel[];
  can_finalize_sprint: boolean;
  counters: BoardCounters;
  /** Cards taken off the board, newest last; they stay on the mirrored board. */
  archived: BoardCard[];
  /** Cards whose completion was rewarded already: a card earns its points once. */
  rewarded_card_ids: string[];
}

export interface AccountData {
  game: GameRecords & { profile: GameProfile };
  board: Board;
  sync: { last_synced_at: string | null };
  /** The focus session running on a card, as its start told it; none between sessions. */
  pomodoro: ActivePomodoro | null;
  /** Study tracks with their sources, lessons, lesson generations and review items. */
  study: StudyData;
  /** Memories, the profile map built from them and the policy's audit. */
  memories: MemoryData;
  /** The tutor's jobs (consolidations and the like), followed at /teaching/jobs. */
  teaching: TeachingData;
  /** The account's notes, in the order they were written. */
  notes: Note[];
  /** Paper reviews with their PDFs (kept by the service's PaperLibrary) and annotations. */
  papers: PaperData;
}

export interface ActivePomodoro {
  card_id: string;
  planned_minutes: number;
  started_at: string;
}

export const BOARD_COLUMNS = [
  { id: 'col-todo', name: 'To Do' },
  { id: 'col-doing', name: 'Doing' },
  { id: 'col-done', name: 'Done' },
] as const;

export const bareColumns = (): BoardColumn[] => BOARD_COLUMNS.map((column) => ({ ...column, cards: [] }));

/** A board without cards: the three columns, no labels, nothing completed. */
export function emptyBoard(): Board {
  return {
    columns: bareColumns(),
    labels: [],
    can_finalize_sprint: true,
    counters: { sprints_finalized: 0, cards_completed_total: 0, hunt_minutes_total: 0 },
    archived: [],
    rewarded_card_ids: [],
  };
}

/** A new player: level 1, full energy, nothing earned yet. */
function startingProfile(): GameProfile {
  return {
    level: 1,
    exp: 0,
    exp_to_next: 100,
    rank: 'E',
    player_class: 'HUNTER_E',
    title: 'Iniciante',
    streak_days: 0,
    gold: 0,
    silver: 0,
    bronze: 0,
    ascension_completed: false,
    debuffs: [],
    mp: 0,
    mp_max: 20,
    stamina_current: 100,
    stamina_max: 100,
    attributes: { FOR: 1, AGI: 1, VIT: 1, INT: 1, PER: 1 },
    unspent_points: 0,
  };
}

/** A new account's record: a starting profile and no other game record, the three columns without cards, no labels. */
export function emptyAccountData(): AccountData {
  return {
    game: { profile: startingProfile(), ...emptyGameRecords() },
    board: emptyBoard(),
    sync: { last_synced_at: null },
    pomodoro: null,
    study: emptyStudy(),
    memories: emptyMemories(),
    teaching: emptyTeaching(),
    notes: [],
    papers: emptyPapers(),
  };
}

/**
 * The demo account's record: a mid-level player (`demoGame`) and a board with
 * cards in every state (`demoBoard`). Dates are relative to `now`, the
 * service's time at seed. Built fresh on every call, so that writes never reach the next seed.
 */
export function demoAccountData(now: Date): AccountData {
  return {
    game: demoGame(now),
    board: demoBoard(now),
    sync: { last_synced_at: null },
    pomodoro: null,
    study: demoStudy(now),
    memories: demoMemories(now),
    teaching: emptyTeaching(),
    notes: demoNotes(now),
    papers: demoPapers(),
  };
}
