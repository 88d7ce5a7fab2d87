// Boards staged by the test controls: a board described card by card, and a
// large generated one for measuring the board page. Both replace the
// account's board; cards already in Done count as rewarded, so staging never
// hands out points.

import type { Board, BoardCard, BoardColumn } from './account-data.ts';
import { DIFFICULTIES, DONE, labelNamed } from './board.ts';

export interface StagedCard {
  id?: string;
  title: string;
  difficulty?: number | null;
  desc?: string;
  due?: string | null;
  due_complete?: boolean;
  /** Label names; a name the board lacks becomes one of its labels. */
  labels?: string[];
  minutes?: number;
}

export interface StagedBoard {
  columns: Array<{ id?: string; name: string; cards?: StagedCard[] }>;
  /** Board labels besides those named by cards. */
  labels?: string[];
  can_finalize_sprint?: boolean;
  counters?: Partial<Board['counters']>;
}

/** The board described, ids filled in where missing (`col-1`, `card-1`, …, in board order). */
export function stagedBoard(staged: StagedBoard): Board {
  let labelCount = 0;
  const board: Board = {
    columns: [],
    labels: [],
    can_finalize_sprint: staged.can_finalize_sprint ?? true,
    counters: { sprints_finalized: 0, cards_completed_total: 0, hunt_minutes_total: 0, ...staged.counters },
    archived: [],
    rewarded_card_ids: [],
  };
  const label = (name: string) => labelNamed(board, name, () => `lbl-${++labelCount}`).label;
  for (const name of staged.labels ?? []) label(name);
  let cardCount = 0;
  staged.columns.forEach((column, index) => {
    board.columns.push({
      id: column.id ?? `col-${index + 1}`,
      name: column.name,
      cards: (column.cards ?? []).map((card): BoardCard => ({
        id: card.id ?? `card-${++cardCount}`,
        title: card.title,
        difficulty: (card.difficulty ?? null) as BoardCard['difficulty'],
        desc: card.desc ?? '',
        due: card.due ?? null,
        due_complete: card.due_complete ?? column.name === DONE,
        labels: (card.labels ?? []).map((name) => ({ ...label(name) })),
        list: column.name,
        minutes: card.minutes ?? 0,
      })),
    });
  });
  board.rewarded_card_ids = board.columns.filter((column) => column.name === DONE).flatMap(cardIds);
  return board;
}

const cardIds = (column: BoardColumn) => column.cards.map((card) => card.id);

const TOPICS = ['Ler o capítulo', 'Revisar as notas', 'Responder o e-mail', 'Pagar o boleto', 'Treinar a música'];
const LABEL_NAMES = ['Estudo', 'Casa', 'Saúde', 'Finanças', 'Música'];
const HOUR_MS = 60 * 60 * 1000;

/**
 * `count` cards dealt in turn over the columns of `names`: every difficulty
 * in turn, a label on two cards of three, a due on every fourth (some past),
 * focus minutes on every fifth. The same count always gives the same board,
 * apart from dues, which follow `now`.
 */
export function generatedBoard(count: number, names: readonly string[], now: Date): Board {
  const columns = names.map((name) => ({ name, cards: [] as StagedCard[] }));
  for (let index = 0; index < count; index += 1) {
    const number = index + 1;
    const card: StagedCard = {
      id: `card-gen-${number}`,
      title: `${TOPICS[index % TOPICS.length]} ${number}`,
      difficulty: DIFFICULTIES[index % DIFFICULTIES.length]!,
      labels: index % 3 === 2 ? [] : [LABEL_NAMES[index % LABEL_NAMES.length]!],
    };
    if (index % 4 === 0) card.due = new Date(now.getTime() + ((index % 48) - 12) * HOUR_MS).toISOString();
    if (index % 5 === 0) card.minutes = 25 + (index % 4) * 15;
    columns[index % columns.length]!.cards!.push(card);
  }
  return stagedBoard({ columns, labels: LABEL_NAMES });
}
