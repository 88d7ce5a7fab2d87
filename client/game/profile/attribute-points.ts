// The attribute distribution's own arithmetic: pending counts, what is sent,
// and the text a refused distribution shows.
import { ApiError, detailText } from '../../core/api';
import { ATTRIBUTE_CODES, type AttributeCode, type AttributePoints } from '../game-types';
import { plural } from './profile-figures';

export type PendingPoints = Readonly<Record<AttributeCode, number>>;

export const NO_PENDING: PendingPoints = { FOR: 0, AGI: 0, VIT: 0, INT: 0, PER: 0 };

export const pendingSum = (pending: PendingPoints): number =>
  ATTRIBUTE_CODES.reduce((sum, code) => sum + pending[code], 0);

/** The body's `points`: only the attributes that receive something; none when nothing is pending. */
export function pointsToSend(pending: PendingPoints): AttributePoints | null {
  const entries = ATTRIBUTE_CODES.filter((code) => pending[code] > 0).map((code) => [code, pending[code]] as const);
  return entries.length > 0 ? Object.fromEntries(entries) : null;
}

/**
 * Pending counts that fit into `unspent` points. They stay as they are while
 * they fit; otherwise the excess comes off the last attributes first (PER, then
 * INT, …), so the choices made at the top of the list survive a reload.
 */
export function clampPending(pending: PendingPoints, unspent: number): PendingPoints {
  let excess = pendingSum(pending) - Math.max(0, unspent);
  if (excess <= 0) return pending;
  const clamped = { ...pending };
  for (const code of [...ATTRIBUTE_CODES].reverse()) {
    const taken = Math.min(clamped[code], excess);
    clamped[code] -= taken;
    excess -= taken;
    if (excess === 0) break;
  }
  return clamped;
}

/** The line a failed distribution shows: the service's detail, else the request helper's message. */
export function distributionFailureText(error: unknown): string {
  if (error instanceof ApiError) return detailText(error.detail, { lists: true }) ?? error.message;
  if (error instanceof Error && error.message) return error.message;
  return typeof error === 'string' && error !== '' ? error : 'Falhou';
}

export const distributionHeading = (unspent: number): string =>
  `${unspent} ${plural(unspent, 'ponto', 'pontos')} para distribuir`;

export const remainingText = (remaining: number): string =>
  `(${remaining} ${plural(remaining, 'restante', 'restantes')})`;

export const confirmText = (sum: number): string => `Confirmar (${sum} ${plural(sum, 'ponto', 'pontos')})`;
