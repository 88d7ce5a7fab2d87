// What each account keeps on the service besides its sign-in: the game
// profile and records, the board and the state of its sync. Every account has its own
// record, made by one of the two factories below; features add their data
// here (a field in AccountData, filled by both factories).

import { demoGame } from './demo-game.ts';
import { emptyGameRecords, type GameRecords } from './game-records.ts';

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

export interface AccountData {
  game: GameRecords & { profile: GameProfile };
  board: { columns: BoardColumn[]; labels: BoardLabel[] };
  sync: { last_synced_at: string | null };
}

export const BOARD_COLUMNS = [
  { id: 'col-todo', name: 'To Do' },
  { id: 'col-doing', name: 'Doing' },
  { id: 'col-done', name: 'Done' },
] as const;

const bareColumns = (): BoardColumn[] => BOARD_COLUMNS.map((column) => ({ ...column, cards: [] }));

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
    board: { columns: bareColumns(), labels: [] },
    sync: { last_synced_at: null },
  };
}

const DAY_MS = 24 * 60 * 60 * 1000;

/**
 * The demo account's record: a mid-level player (`demoGame`), and a small
 * board with a card in each state, one of them overdue in Doing. Dates are relative to `now`, the service's time at seed.
 * Built fresh on every call, so that writes never reach the next seed.
 */
export function demoAccountData(now: Date): AccountData {
  const inDays = (days: number) => new Date(now.getTime() + days * DAY_MS).toISOString();
  const study = (): BoardLabel => ({ id: 'lbl-estudo', name: 'Estudo', color: 'green' });
  const home = (): BoardLabel => ({ id: 'lbl-casa', name: 'Casa', color: 'blue' });
  const card = (fields: Partial<BoardCard> & Pick<BoardCard, 'id' | 'title' | 'list'>): BoardCard => ({
    difficulty: null,
    desc: '',
    due: null,
    due_complete: false,
    labels: [],
    minutes: 0,
    ...fields,
  });
  const [todo, doing, done] = bareColumns() as [BoardColumn, BoardColumn, BoardColumn];
  todo.cards.push(
    card({
      id: 'card-calculo',
      title: 'Revisar o capítulo 3 de cálculo',
      difficulty: 3,
      desc: 'Refazer os exercícios ímpares e anotar as dúvidas.',
      due: inDays(1),
      labels: [study()],
      list: todo.name,
    }),
    card({ id: 'card-estante', title: 'Organizar a estante', difficulty: 1, labels: [home()], list: todo.name }),
  );
  doing.cards.push(
    card({
      id: 'card-slides',
      title: 'Montar os slides do seminário',
      difficulty: 8,
      desc: 'Dez slides no máximo; ensaiar uma vez em voz alta.',
      due: inDays(2),
      labels: [study()],
      list: doing.name,
      minutes: 25,
    }),
    // Overdue: what the Hoje page proposes as the next step.
    card({
      id: 'card-resumo',
      title: 'Escrever o resumo do artigo',
      difficulty: 5,
      due: inDays(-1),
      labels: [study()],
      list: doing.name,
      minutes: 50,
    }),
  );
  done.cards.push(
    card({
      id: 'card-conta-luz',
      title: 'Pagar a conta de luz',
      difficulty: 1,
      due: inDays(-1),
      due_complete: true,
      labels: [home()],
      list: done.name,
    }),
  );
  return {
    game: demoGame(now),
    board: { columns: [todo, doing, done], labels: [study(), home()] },
    sync: { last_synced_at: null },
  };
}
