// Pure board arithmetic: energy costs, the editor's patch, dates in the
// service's time zone, due chips and the column edits of a move.
import { dayMonth, hourMinute } from '../core/base';
import { cardDisplayName } from '../core/host';
import { DONE, type BoardCard, type BoardColumn, type CardPatch } from './board-types';

const COST_BY_DIFFICULTY: Readonly<Record<number, number>> = { 1: 5, 2: 8, 3: 13, 5: 21, 8: 34, 13: 55, 21: 89 };

/** Energy spent creating a card of this difficulty. */
export function energyCost(difficulty: number): number {
  return COST_BY_DIFFICULTY[difficulty] ?? difficulty * 4;
}

export interface CostLine {
  /** "custo 34 / 30", or "custo 34" while the energy is unknown. */
  text: string;
  /** The energy is known and below the cost. */
  short: boolean;
}

export function costLine(difficulty: number, energy: number | null): CostLine {
  const cost = energyCost(difficulty);
  return energy === null
    ? { text: `custo ${cost}`, short: false }
    : { text: `custo ${cost} / ${energy}`, short: energy < cost };
}

/** The time zone deadlines are kept in (cards are due at 23:59 there). */
export const DUE_TIME_ZONE = 'America/Sao_Paulo';

const dueDateFormat = new Intl.DateTimeFormat('en-CA', {
  timeZone: DUE_TIME_ZONE,
  year: 'numeric',
  month: '2-digit',
  day: '2-digit',
});

/** The calendar date ("YYYY-MM-DD") of a due in São Paulo, or "" without a usable due. */
export function dueDateValue(due: string | null | undefined): string {
  if (!due) return '';
  const at = new Date(due);
  if (Number.isNaN(at.getTime())) return '';
  const parts = Object.fromEntries(dueDateFormat.formatToParts(at).map((part) => [part.type, part.value]));
  return `${parts.year}-${parts.month}-${parts.day}`;
}

export interface CardFields {
  title: string;
  difficulty: number;
  desc: string;
  /** The date field: "YYYY-MM-DD" or "". */
  dueDate: string;
}

/** The editor's fields for a card: its difficulty, else 2; its due as a São Paulo date. */
export function cardFields(card: BoardCard): CardFields {
  return {
    title: card.title,
    difficulty: card.difficulty ?? 2,
    desc: card.desc ?? '',
    dueDate: dueDateValue(card.due),
  };
}

/** The editor holds something its card does not: closing it would lose that. */
export const fieldsChanged = (before: CardFields, now: CardFields): boolean =>
  before.title !== now.title ||
  before.difficulty !== now.difficulty ||
  before.desc !== now.desc ||
  before.dueDate !== now.dueDate;

/**
 * Only what changed. A blank title is never sent: the service mirrors the
 * board, and an empty title there would wipe the card's name.
 */
export function buildPatch(card: BoardCard, fields: CardFields): CardPatch {
  const patch: CardPatch = {};
  const title = fields.title.trim();
  if (title !== '' && title !== card.title) patch.title = title;
  if (fields.difficulty !== card.difficulty) patch.difficulty = fields.difficulty;
  if (fields.desc !== (card.desc ?? '')) patch.desc = fields.desc;
  if (fields.dueDate !== dueDateValue(card.due)) {
    if (fields.dueDate !== '') patch.due = fields.dueDate;
    else patch.clear_due = true;
  }
  return patch;
}

export const isEmptyPatch = (patch: CardPatch): boolean => Object.keys(patch).length === 0;

/** Title text areas grow from one to three lines, 60 characters a line. */
export const titleRows = (title: string): number => Math.min(3, Math.max(1, Math.ceil(title.length / 60)));

/** "1h 5m", "2h", "45m". */
export function loggedTime(minutes: number): string {
  const whole = Math.max(0, Math.floor(minutes));
  if (whole < 60) return `${whole}m`;
  const rest = whole % 60;
  return rest === 0 ? `${Math.floor(whole / 60)}h` : `${Math.floor(whole / 60)}h ${rest}m`;
}

export const isDoneCard = (card: BoardCard): boolean => card.list === DONE || card.due_complete === true;

export type DueUrgency = 'overdue' | 'urgent' | 'soon' | 'future';

export function dueUrgency(due: string, now: number): DueUrgency | null {
  const at = Date.parse(due);
  if (Number.isNaN(at)) return null;
  const hours = (at - now) / 3_600_000;
  if (hours < 0) return 'overdue';
  if (hours < 24) return 'urgent';
  if (hours < 72) return 'soon';
  return 'future';
}

export function isOverdue(card: BoardCard, now: number): boolean {
  return !!card.due && !card.due_complete && card.list !== DONE && dueUrgency(card.due, now) === 'overdue';
}

/** "16/12 09:05": the due's local day, month, hour and minute. */
export function dueChipText(due: string): string | null {
  const day = dayMonth(due);
  const time = hourMinute(due);
  return day && time ? `${day} ${time}` : null;
}

/** The dot before a column's name. */
export function columnDotColor(name: string): string {
  if (name === 'Doing') return 'var(--color-accent)';
  if (name === DONE) return 'var(--ok)';
  return 'var(--color-neutral-500)';
}

export const cardName = (card: Pick<BoardCard, 'title'>): string => cardDisplayName(card.title) || card.title;

/** The difficulty shown on the card: its own, else the mark in its title. */
export function cardDifficulty(card: BoardCard): number | null {
  if (card.difficulty !== null && card.difficulty !== undefined) return card.difficulty;
  const mark = /^\((\d+)\)/.exec(card.title);
  return mark ? Number(mark[1]) : null;
}

export const columnPoints = (cards: readonly BoardCard[]): number =>
  cards.reduce((sum, card) => sum + (cardDifficulty(card) ?? 0), 0);

// Column edits. Each returns new arrays only for the columns it changes, so
// memoised columns that did not change keep their objects and do not redraw.

export interface CardPlace {
  column: string;
  index: number;
  card: BoardCard;
}

export function findCard(columns: readonly BoardColumn[], id: string): CardPlace | null {
  for (const column of columns) {
    const index = column.cards.findIndex((card) => card.id === id);
    if (index >= 0) return { column: column.name, index, card: column.cards[index] as BoardCard };
  }
  return null;
}

/** Removes the card from every column, then inserts `card` into `target` at `index` (the top by default). */
export function placeCard(columns: BoardColumn[], card: BoardCard, target: string, index = 0): BoardColumn[] {
  return columns.map((column) => {
    const kept = column.cards.some((other) => other.id === card.id)
      ? column.cards.filter((other) => other.id !== card.id)
      : column.cards;
    if (column.name !== target) return kept === column.cards ? column : { ...column, cards: kept };
    const cards = [...kept];
    cards.splice(Math.min(Math.max(0, index), cards.length), 0, card);
    return { ...column, cards };
  });
}

/** Replaces the card with `card.id` wherever it is. */
export function replaceCard(columns: BoardColumn[], card: BoardCard): BoardColumn[] {
  return columns.map((column) =>
    column.cards.some((other) => other.id === card.id)
      ? { ...column, cards: column.cards.map((other) => (other.id === card.id ? card : other)) }
      : column,
  );
}

export function removeCard(columns: BoardColumn[], id: string): BoardColumn[] {
  return columns.map((column) =>
    column.cards.some((card) => card.id === id)
      ? { ...column, cards: column.cards.filter((card) => card.id !== id) }
      : column,
  );
}

/**
 * The new answer, keeping every card and column object whose content did not
 * change: a reload that changes nothing redraws nothing.
 */
export function reconcileColumns(shown: readonly BoardColumn[], next: BoardColumn[]): BoardColumn[] {
  const shownCards = new Map<string, { card: BoardCard; json: string }>();
  for (const column of shown) {
    for (const card of column.cards) shownCards.set(card.id, { card, json: JSON.stringify(card) });
  }
  const merged = next.map((column, index) => {
    const cards = column.cards.map((card) => {
      const before = shownCards.get(card.id);
      return before && before.json === JSON.stringify(card) ? before.card : card;
    });
    const previous = shown[index];
    if (
      previous &&
      previous.id === column.id &&
      previous.name === column.name &&
      previous.cards.length === cards.length &&
      previous.cards.every((card, at) => card === cards[at])
    ) {
      return previous;
    }
    return { ...column, cards };
  });
  return merged.length === shown.length && merged.every((column, at) => column === shown[at])
    ? (shown as BoardColumn[])
    : merged;
}
