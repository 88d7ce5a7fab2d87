// The board as this client reads it. Every member may be missing or odd in an
// answer; the api module normalises what the page relies on (ids, titles,
// lists) and leaves the rest optional.

export const DIFFICULTIES = [1, 2, 3, 5, 8, 13, 21] as const;
export const DEFAULT_DIFFICULTY = 2;

/** The column whose cards count as completed. */
export const DONE = 'Done';

export interface BoardLabel {
  id: string;
  name: string;
  color?: string | null;
}

export interface BoardCard {
  id: string;
  /** May carry card name marks, e.g. "(5) Revisar [25 min]". */
  title: string;
  difficulty?: number | null;
  desc?: string | null;
  /** A timestamp, or null. */
  due?: string | null;
  due_complete?: boolean | null;
  labels: BoardLabel[];
  /** The name of the column holding the card. */
  list: string;
  minutes?: number | null;
}

export interface BoardColumn {
  id: string;
  /** Also the `list` value of its cards. */
  name: string;
  cards: BoardCard[];
}

export interface BoardSnapshot {
  columns: BoardColumn[];
  can_finalize_sprint: boolean;
}

export interface BoardStats {
  sprints_finalized?: number | null;
  cards_completed_total?: number | null;
  cards_completed_week?: number | null;
  hunt_minutes_total?: number | null;
  streak_days?: number | null;
}

export interface Energy {
  current: number | null;
  max: number | null;
}

/** Where a move was made; completing from the editor sends none. */
export type MoveSource = 'drag_drop' | 'keyboard' | 'manual';

/** The members of a card edit; only what changed is sent. */
export interface CardPatch {
  title?: string;
  difficulty?: number;
  desc?: string;
  /** "YYYY-MM-DD". */
  due?: string;
  clear_due?: true;
}

export interface CreatedCard {
  card: BoardCard | null;
  stamina_current: number | null;
}

/** One bulk request's action: exactly one member. */
export type BulkAction =
  | { move_to: string }
  | { add_label: string }
  | { remove_label: string }
  | { due: string }
  | { clear_due: true }
  | { archive: true };

/** How many cards the service changed and how many it could not. */
export interface BulkOutcome {
  done: number;
  failed: number;
}
