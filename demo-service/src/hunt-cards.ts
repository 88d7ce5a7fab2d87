// The board's open cards as focus sessions offer them: the "To Do" and
// "Doing" columns, each card named the way the board names it, with its
// difficulty mark in front.

import type { Board, BoardCard } from './account-data.ts';

export interface HuntCard {
  id: string;
  /** The title with its difficulty mark, "(5) Escrever o resumo", when the card has a difficulty. */
  name: string;
  desc: string;
  due: string | null;
  dueComplete: boolean;
  /** Label names. */
  labels: string[];
  list_name: string;
  minutes_logged: number;
}

export interface ActiveHuntCards {
  to_do: HuntCard[];
  doing: HuntCard[];
}

export function huntCardOf(card: BoardCard): HuntCard {
  return {
    id: card.id,
    name: card.difficulty === null ? card.title : `(${card.difficulty}) ${card.title}`,
    desc: card.desc,
    due: card.due,
    dueComplete: card.due_complete,
    labels: card.labels.map((label) => label.name),
    list_name: card.list,
    minutes_logged: card.minutes,
  };
}

/** The cards of the "To Do" and "Doing" columns, in board order; a missing column gives an empty list. */
export function activeHuntCards(board: Pick<Board, 'columns' | 'labels'>): ActiveHuntCards {
  const column = (name: string) => board.columns.find((candidate) => candidate.name === name)?.cards ?? [];
  return { to_do: column('To Do').map(huntCardOf), doing: column('Doing').map(huntCardOf) };
}
