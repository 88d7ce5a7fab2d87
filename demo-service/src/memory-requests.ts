// Body checks of the memory and profile routes, answering a Portuguese `detail` text.

import { randomUUID } from 'node:crypto';
import type { MemoryRecord, PolicyDecision } from './memories.ts';

export type Checked<T> = { ok: true; value: T } | { ok: false; detail: string };

export const MIN_STATEMENT = 3;
export const MAX_STATEMENT = 4000;

/** A text of at least 3 characters once trimmed, stored trimmed. */
export function checkText(value: unknown, name: string): Checked<string> {
  if (typeof value !== 'string') return { ok: false, detail: `Requisição inválida: ${name} deve ser um texto.` };
  const text = value.trim();
  if (text.length < MIN_STATEMENT) return { ok: false, detail: 'Escreva pelo menos 3 caracteres.' };
  if (text.length > MAX_STATEMENT) return { ok: false, detail: `O texto passa de ${MAX_STATEMENT} caracteres.` };
  return { ok: true, value: text };
}

/** A whole number in min..max, or the default when absent. */
export function checkWhole(value: unknown, name: string, min: number, max: number, fallback: number): Checked<number> {
  if (value === undefined || value === '') return { ok: true, value: fallback };
  const number = typeof value === 'string' ? Number(value) : value;
  if (typeof number !== 'number' || !Number.isInteger(number) || number < min || number > max) {
    return { ok: false, detail: `Requisição inválida: ${name} deve ser um número inteiro de ${min} a ${max}.` };
  }
  return { ok: true, value: number };
}

export function blockedDetail(decision: PolicyDecision): string {
  return `Este texto não foi registrado: ${decision.reason.replace(/^sensível: /, '')}.`;
}

export function newMemory(text: string, metadata: MemoryRecord['metadata'], now: Date): MemoryRecord {
  return {
    id: `mem-${randomUUID().slice(0, 8)}`,
    memory: text,
    metadata,
    created_at: now.toISOString(),
    updated_at: now.toISOString(),
  };
}
