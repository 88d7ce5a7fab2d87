// Checks of the board's request bodies. A problem answers 422 with a `detail`
// text the interface shows after "Falha ao …:"; members the board does not
// know are ignored, as the interface may send more than this service reads.

import type { Board, Difficulty } from './account-data.ts';
import { DIFFICULTIES, DONE, findColumn, isDifficulty } from './board.ts';
import { isCalendarDate } from './routes/game.ts';
import { endOfSaoPauloDay } from './sao-paulo-time.ts';

export type Checked<T> = { ok: true; value: T } | { ok: false; detail: string };

export const MOVE_SOURCES = ['drag_drop', 'keyboard', 'manual'] as const;
export type MoveSource = (typeof MOVE_SOURCES)[number];

const refuse = (detail: string): { ok: false; detail: string } => ({ ok: false, detail });
const shown = (value: unknown) => JSON.stringify(value) ?? String(value);
const NOT_AN_OBJECT = 'Envie os dados como um objeto JSON.';
const BAD_DIFFICULTY = (value: unknown) => `Dificuldade inválida: ${shown(value)}. Use ${DIFFICULTIES.join(', ')}.`;

function objectBody(raw: unknown): Record<string, unknown> | undefined {
  return typeof raw === 'object' && raw !== null && !Array.isArray(raw) ? (raw as Record<string, unknown>) : undefined;
}

/** A title that is text and not blank once trimmed, trimmed; undefined otherwise. */
const titleOf = (value: unknown): string | undefined =>
  typeof value === 'string' && value.trim() !== '' ? value.trim() : undefined;

export interface NewCard {
  title: string;
  difficulty: Difficulty;
  list: string;
}

/** `{title, difficulty, list}`: a title, a difficulty of the scale, an existing column other than Done. */
export function checkNewCard(raw: unknown, board: Board): Checked<NewCard> {
  const body = objectBody(raw);
  if (!body) return refuse(NOT_AN_OBJECT);
  const title = titleOf(body.title);
  if (title === undefined) return refuse('Informe o título da tarefa.');
  if (!isDifficulty(body.difficulty)) return refuse(BAD_DIFFICULTY(body.difficulty));
  if (typeof body.list !== 'string') return refuse('Informe a coluna da tarefa.');
  if (!findColumn(board, body.list)) return refuse(`Coluna desconhecida: ${body.list}.`);
  // Done only takes cards that were worked on: reaching it is what earns the rewards.
  if (body.list === DONE) return refuse('Tarefas novas não podem ser criadas em Done.');
  return { ok: true, value: { title, difficulty: body.difficulty, list: body.list } };
}

export interface Move {
  list: string;
  source: MoveSource | null;
}

/** `{list, source?, pos?}`: an existing column; a source the board knows; "top" as the only position. */
export function checkMove(raw: unknown, board: Board): Checked<Move> {
  const body = objectBody(raw);
  if (!body) return refuse(NOT_AN_OBJECT);
  if (typeof body.list !== 'string') return refuse('Informe a coluna de destino.');
  if (!findColumn(board, body.list)) return refuse(`Coluna desconhecida: ${body.list}.`);
  const source = body.source ?? null;
  if (source !== null && !(MOVE_SOURCES as readonly unknown[]).includes(source)) {
    return refuse(`Origem do movimento inválida: ${shown(source)}. Use ${MOVE_SOURCES.join(', ')}.`);
  }
  const pos = body.pos ?? 'top';
  if (pos !== 'top') return refuse(`Posição inválida: ${shown(pos)}. Use "top".`);
  return { ok: true, value: { list: body.list, source: source as MoveSource | null } };
}

/** The members of a card change that were sent; `due` is already the ISO time to store (null clears it). */
export interface CardChange {
  title?: string;
  difficulty?: Difficulty | null;
  desc?: string;
  due?: string | null;
}

/**
 * Only the members sent: `title` (never blank: a blank one would wipe the
 * title), `difficulty` (null clears it), `desc`, `due` as YYYY-MM-DD (stored
 * as 23:59 of that day in São Paulo; null clears it) and `clear_due: true`.
 */
export function checkCardChange(raw: unknown): Checked<CardChange> {
  const body = objectBody(raw);
  if (!body) return refuse(NOT_AN_OBJECT);
  const change: CardChange = {};
  if (body.title !== undefined) {
    const title = titleOf(body.title);
    if (title === undefined) return refuse('O título da tarefa não pode ficar em branco.');
    change.title = title;
  }
  if (body.difficulty !== undefined) {
    if (body.difficulty !== null && !isDifficulty(body.difficulty)) return refuse(BAD_DIFFICULTY(body.difficulty));
    change.difficulty = body.difficulty;
  }
  if (body.desc !== undefined) {
    if (body.desc !== null && typeof body.desc !== 'string') return refuse('A descrição deve ser um texto.');
    change.desc = body.desc ?? '';
  }
  if (body.clear_due !== undefined && typeof body.clear_due !== 'boolean') {
    return refuse('clear_due deve ser true ou false.');
  }
  if (body.due !== undefined && body.due !== null) {
    if (typeof body.due !== 'string' || !isCalendarDate(body.due)) {
      return refuse(`Data inválida: ${shown(body.due)}. Use o formato AAAA-MM-DD.`);
    }
    if (body.clear_due === true) return refuse('Envie um prazo ou clear_due, não os dois.');
    change.due = endOfSaoPauloDay(body.due);
  } else if (body.due === null || body.clear_due === true) {
    change.due = null;
  }
  return { ok: true, value: change };
}

/** `{name}`: a label name, not blank; answered trimmed. */
export function checkLabelName(raw: unknown): Checked<string> {
  const body = objectBody(raw);
  if (!body) return refuse(NOT_AN_OBJECT);
  const name = titleOf(body.name);
  return name === undefined ? refuse('Informe o nome da etiqueta.') : { ok: true, value: name };
}

/** The actions a bulk request may carry; it carries exactly one. */
export const BULK_ACTIONS = ['move_to', 'add_label', 'remove_label', 'due', 'clear_due', 'archive'] as const;

export type BulkChange =
  | { kind: 'move'; list: string }
  | { kind: 'add_label'; name: string }
  | { kind: 'remove_label'; name: string }
  /** The ISO time to store, or null to clear the due. */
  | { kind: 'due'; due: string | null }
  | { kind: 'archive' };

export interface Bulk {
  /** Each id once, in the order sent. */
  ids: string[];
  change: BulkChange;
}

/**
 * `{card_ids, <one action>}`: a list of id texts and exactly one of
 * `move_to` (an existing column), `add_label` / `remove_label` (a name),
 * `due` (YYYY-MM-DD), `clear_due: true` or `archive: true`.
 */
export function checkBulk(raw: unknown, board: Board): Checked<Bulk> {
  const body = objectBody(raw);
  if (!body) return refuse(NOT_AN_OBJECT);
  const ids = body.card_ids;
  if (!Array.isArray(ids) || !ids.every((id) => typeof id === 'string')) {
    return refuse('Informe card_ids: uma lista de ids de tarefas.');
  }
  const sent = BULK_ACTIONS.filter((action) => body[action] !== undefined);
  if (sent.length !== 1) return refuse(`Envie exatamente uma ação entre ${BULK_ACTIONS.join(', ')}.`);
  const value = body[sent[0]!];
  const checked = (change: BulkChange): Checked<Bulk> => ({ ok: true, value: { ids: [...new Set(ids)], change } });
  switch (sent[0]!) {
    case 'move_to':
      if (typeof value !== 'string') return refuse('Informe a coluna de destino.');
      if (!findColumn(board, value)) return refuse(`Coluna desconhecida: ${value}.`);
      return checked({ kind: 'move', list: value });
    case 'add_label':
    case 'remove_label': {
      const name = titleOf(value);
      if (name === undefined) return refuse('Informe o nome da etiqueta.');
      return checked({ kind: sent[0] as 'add_label' | 'remove_label', name });
    }
    case 'due':
      if (typeof value !== 'string' || !isCalendarDate(value)) {
        return refuse(`Data inválida: ${shown(value)}. Use o formato AAAA-MM-DD.`);
      }
      return checked({ kind: 'due', due: endOfSaoPauloDay(value) });
    case 'clear_due':
      return value === true ? checked({ kind: 'due', due: null }) : refuse('clear_due deve ser true.');
    default:
      return value === true ? checked({ kind: 'archive' }) : refuse('archive deve ser true.');
  }
}
