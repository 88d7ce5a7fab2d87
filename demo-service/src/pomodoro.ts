// Focus sessions on cards: the checks of their request bodies and what logging
// a session's time does to the card, the board's figures and the points log.
// A problem answers 422 with a `detail` text the interface shows after
// "Falha ao …:"; members the service does not read are ignored.

import type { AccountData, BoardCard } from './account-data.ts';
import { addPoints } from './card-rewards.ts';
import type { ExpLogEntry } from './game-records.ts';

export const PLANNED_MINUTES = [5, 10, 15, 20] as const;
/** The most minutes one session logs: longer ones were forgotten open. */
export const MAX_LOGGED_MINUTES = 240;
/** Energy the player must have to start a session; starting spends none. */
export const STAMINA_TO_START = 5;
/** The points log's source for a logged focus session. */
export const POMODORO_SOURCE = 'POMODORO';

export type Checked<T> = { ok: true; value: T } | { ok: false; detail: string };

const refuse = (detail: string): { ok: false; detail: string } => ({ ok: false, detail });
const shown = (value: unknown) => JSON.stringify(value) ?? String(value);

function objectBody(raw: unknown): Record<string, unknown> | undefined {
  return typeof raw === 'object' && raw !== null && !Array.isArray(raw) ? (raw as Record<string, unknown>) : undefined;
}

function cardIdOf(body: Record<string, unknown>): string | undefined {
  return typeof body.card_id === 'string' && body.card_id !== '' ? body.card_id : undefined;
}

const NOT_AN_OBJECT = 'Envie os dados como um objeto JSON.';
const NO_CARD = 'Informe a tarefa (card_id).';

/** `{card_id, planned_minutes}`: a card and one of the offered lengths. */
export function checkStart(raw: unknown): Checked<{ card_id: string; planned_minutes: number }> {
  const body = objectBody(raw);
  if (!body) return refuse(NOT_AN_OBJECT);
  const cardId = cardIdOf(body);
  if (!cardId) return refuse(NO_CARD);
  const minutes = body.planned_minutes;
  if (!(PLANNED_MINUTES as readonly unknown[]).includes(minutes)) {
    return refuse(`Duração inválida: ${shown(minutes)}. Use ${PLANNED_MINUTES.join(', ')} minutos.`);
  }
  return { ok: true, value: { card_id: cardId, planned_minutes: minutes as number } };
}

/** `{card_id, logged_minutes, move_to_done?}`: whole minutes from 0 to 240. */
export function checkComplete(raw: unknown): Checked<{ card_id: string; logged_minutes: number }> {
  const body = objectBody(raw);
  if (!body) return refuse(NOT_AN_OBJECT);
  const cardId = cardIdOf(body);
  if (!cardId) return refuse(NO_CARD);
  const minutes = body.logged_minutes;
  if (typeof minutes !== 'number' || !Number.isInteger(minutes) || minutes < 0 || minutes > MAX_LOGGED_MINUTES) {
    return refuse(`Minutos inválidos: ${shown(minutes)}. Registre de 0 a ${MAX_LOGGED_MINUTES} minutos inteiros.`);
  }
  // Moving the card is the board's own command; the interface always sends false here.
  if (body.move_to_done === true) return refuse('Para concluir a tarefa, mova-a para Done pelo quadro.');
  return { ok: true, value: { card_id: cardId, logged_minutes: minutes } };
}

/** `{card_id, …}`: the rest (name, planned and elapsed minutes) is only told, not checked. */
export function checkAbort(raw: unknown): Checked<{ card_id: string; elapsed_minutes: number | null }> {
  const body = objectBody(raw);
  if (!body) return refuse(NOT_AN_OBJECT);
  const cardId = cardIdOf(body);
  if (!cardId) return refuse(NO_CARD);
  const elapsed = typeof body.elapsed_minutes === 'number' ? body.elapsed_minutes : null;
  return { ok: true, value: { card_id: cardId, elapsed_minutes: elapsed } };
}

/** Points a session earns: one per full five minutes logged. */
export const pomodoroPoints = (minutes: number): number => Math.floor(minutes / 5);

export interface LoggedSession {
  points: number;
  /** The points log entry, when the session earned points. */
  entry: ExpLogEntry | null;
  levels: number[];
}

/**
 * Logs `minutes` on `card`: the card's minutes, the board's total, and the
 * points (with the levels they reach). The running session ends.
 */
export function logSession(
  data: AccountData,
  card: BoardCard,
  minutes: number,
  now: Date,
  newId: () => string,
): LoggedSession {
  card.minutes += minutes;
  data.board.counters.hunt_minutes_total += minutes;
  if (data.pomodoro?.card_id === card.id) data.pomodoro = null;
  const points = pomodoroPoints(minutes);
  if (points === 0) return { points, entry: null, levels: [] };
  const entry: ExpLogEntry = {
    id: newId(),
    amount: points,
    source: POMODORO_SOURCE,
    source_detail: `Sessão de foco: ${minutes}min em ${card.title}`,
    attributes_affected: {},
    created_at: now.toISOString(),
  };
  data.game.exp_log.push(entry);
  return { points, entry, levels: addPoints(data.game.profile, points) };
}
