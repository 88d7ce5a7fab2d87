// Wishes: broad goals of the player, each planned into recurring quests that
// stay linked to it. The real service researches the subject to plan; the
// demo derives two quests from the wish text, so that a plan is believable
// and its quests can be followed on the other pages.

import type { RecurringQuest } from './game-records.ts';
import { saoPauloDate } from './sao-paulo-time.ts';

export const WISH_STATUSES = ['ACTIVE', 'PAUSED', 'COMPLETED', 'ABANDONED'] as const;
export type WishStatus = (typeof WISH_STATUSES)[number];

export interface Wish {
  id: string;
  title: string;
  description: string;
  plan_summary: string;
  status: WishStatus;
  /** ISO time. */
  created_at: string;
  /** The recurring quests planned for it, in the order they were planned. */
  quest_ids: string[];
}

/** How long a planned quest runs, in days. */
export const PLAN_DAYS = 30;
const DAY_MS = 24 * 60 * 60 * 1000;

const date = saoPauloDate;

/** The wish and its two linked quests as planned at `now`: daily practice and a review twice a week. */
export function planWish(
  fields: { title: string; description: string },
  now: Date,
  newId: () => string,
): { wish: Wish; quests: RecurringQuest[] } {
  const { title, description } = fields;
  const start = date(now);
  const end = date(new Date(now.getTime() + (PLAN_DAYS - 1) * DAY_MS));
  const quest = (fields: Omit<RecurringQuest, 'id' | 'status' | 'start_date' | 'end_date' | 'progress_current'>) => ({
    id: `rec-${newId()}`,
    status: 'ACTIVE',
    start_date: start,
    end_date: end,
    progress_current: 0,
    ...fields,
  });
  const quests: RecurringQuest[] = [
    quest({
      title: `Praticar: ${title}`,
      description: `Um passo pequeno por dia rumo a: ${title}.`,
      recurrence: 'DAILY',
      objective_per_day: `Dedicar 20 minutos a: ${title}`,
      card_difficulty: 2,
      card_name_template: `${title}: 20 minutos`,
      card_labels: 'Objetivo',
      progress_total: PLAN_DAYS,
      reward_exp_per_day: 15,
    }),
    quest({
      title: `Revisar o progresso: ${title}`,
      description: 'Duas vezes por semana, olhar o que avançou e ajustar o próximo passo.',
      recurrence: 'CUSTOM',
      custom_days: ['TER', 'SEX'],
      objective_per_day: 'Anotar o que avançou e escolher o próximo passo',
      card_difficulty: 1,
      card_name_template: `Revisão: ${title}`,
      card_labels: 'Objetivo',
      progress_total: Math.round((PLAN_DAYS / 7) * 2),
      reward_exp_per_day: 10,
    }),
  ];
  const wish: Wish = {
    id: `wish-${newId()}`,
    title,
    description,
    plan_summary: `${PLAN_DAYS} dias: prática diária de 20 minutos e uma revisão às terças e sextas.`,
    status: 'ACTIVE',
    created_at: now.toISOString(),
    quest_ids: quests.map((planned) => planned.id),
  };
  return { wish, quests };
}

/** The status changes the player may ask for: pause and resume an active wish, or complete it. */
export function canMove(from: WishStatus, to: WishStatus): boolean {
  if (from === to) return true;
  return (from === 'ACTIVE' && (to === 'PAUSED' || to === 'COMPLETED')) || (from === 'PAUSED' && to === 'ACTIVE');
}

/** A linked quest that has not ended yet. */
export const isRunning = (quest: RecurringQuest): boolean => quest.status === 'ACTIVE' || quest.status === 'PAUSED';

export const MAX_WISH_TITLE = 200;
export const MAX_WISH_DESCRIPTION = 2000;

/** A check's outcome: the value, or the text the client shows. */
export type Checked<T> = { ok: true; value: T } | { ok: false; detail: string };

const isObject = (body: unknown): body is Record<string, unknown> =>
  typeof body === 'object' && body !== null && !Array.isArray(body);

/** `{title, description?}`: a wish in one line, its description optional. Both come back trimmed. */
export function checkPlan(body: unknown): Checked<{ title: string; description: string }> {
  if (!isObject(body)) return { ok: false, detail: 'Envie o desejo como um objeto JSON com title.' };
  const extra = Object.keys(body).filter((key) => key !== 'title' && key !== 'description');
  if (extra.length > 0) return { ok: false, detail: `Campo desconhecido: ${extra.join(', ')}.` };
  const { title, description = '' } = body;
  if (typeof title !== 'string' || title.trim() === '') return { ok: false, detail: 'Descreva o desejo em title.' };
  if (title.trim().length > MAX_WISH_TITLE) {
    return { ok: false, detail: `O desejo deve ter no máximo ${MAX_WISH_TITLE} caracteres.` };
  }
  if (typeof description !== 'string') return { ok: false, detail: 'O campo description deve ser um texto.' };
  if (description.length > MAX_WISH_DESCRIPTION) {
    return { ok: false, detail: `A descrição deve ter no máximo ${MAX_WISH_DESCRIPTION} caracteres.` };
  }
  return { ok: true, value: { title: title.trim(), description: description.trim() } };
}

/** `{status}`, the one member, naming a status the player may set. */
export function checkStatusChange(body: unknown): Checked<WishStatus> {
  if (!isObject(body) || Object.keys(body).length !== 1 || !('status' in body)) {
    return { ok: false, detail: 'Envie apenas o novo status, como {"status": "PAUSED"}.' };
  }
  const { status } = body;
  if (status === 'ACTIVE' || status === 'PAUSED' || status === 'COMPLETED') return { ok: true, value: status };
  return { ok: false, detail: `Status inválido: ${String(status)}. Use ACTIVE, PAUSED ou COMPLETED.` };
}
