// Checks of the recurring quest requests; each problem is one {loc, msg, type}
// item of the 422 answer's `detail`, with a Portuguese `msg`.

import type { Plan, RecurringSuggestion } from './recurring-planner.ts';
import type { Checked, Issue } from './validation.ts';

export const MAX_PLAN_DAYS = 365;
export const DEFAULT_PLAN_DAYS = 90;
const MAX_TEXT = 2000;
/** What the user may set; EXPIRED, CANCELLED and ABANDONED are the service's to set. */
export const USER_STATUSES = ['ACTIVE', 'PAUSED', 'COMPLETED'] as const;
export type UserStatus = (typeof USER_STATUSES)[number];

type Body = Record<string, unknown>;

const issue = (loc: string[], msg: string, type: string): Issue => ({ loc: ['body', ...loc], msg, type });
const notAnObject: Issue = { loc: ['body'], msg: 'Envie os dados como um objeto JSON.', type: 'model_type' };
const asObject = (raw: unknown): Body | undefined =>
  typeof raw === 'object' && raw !== null && !Array.isArray(raw) ? (raw as Body) : undefined;

function requiredText(body: Body, field: string, label: string, issues: Issue[], loc = [field]): string {
  const value = body[field];
  if (typeof value === 'string' && value.trim() !== '' && value.length <= MAX_TEXT) return value.trim();
  if (typeof value === 'string' && value.length > MAX_TEXT) {
    issues.push(issue(loc, `O campo ${field} deve ter no máximo ${MAX_TEXT} caracteres.`, 'string_too_long'));
  } else if (value === undefined || value === null || typeof value === 'string') {
    issues.push(issue(loc, `Informe ${label}.`, 'missing'));
  } else {
    issues.push(issue(loc, `O campo ${field} deve ser um texto.`, 'string_type'));
  }
  return '';
}

function optionalText(body: Body, field: string, issues: Issue[], loc = [field]): string {
  const value = body[field];
  if (value === undefined || value === null) return '';
  if (typeof value !== 'string') {
    issues.push(issue(loc, `O campo ${field} deve ser um texto.`, 'string_type'));
    return '';
  }
  return value.trim();
}

/** A whole number of days in 1..365; absent gives the default when one is allowed. */
function days(body: Body, issues: Issue[], loc = ['duration_days'], fallback?: number): number {
  const value = body.duration_days;
  if ((value === undefined || value === null) && fallback !== undefined) return fallback;
  if (typeof value !== 'number' || !Number.isSafeInteger(value)) {
    issues.push(issue(loc, 'A duração deve ser um número inteiro de dias.', 'int_type'));
    return 0;
  }
  if (value < 1 || value > MAX_PLAN_DAYS) {
    issues.push(issue(loc, `A duração deve ficar entre 1 e ${MAX_PLAN_DAYS} dias.`, 'range'));
  }
  return value;
}

function planOf(body: Body, issues: Issue[]): Plan {
  return {
    goal: requiredText(body, 'goal', 'um objetivo', issues),
    context: optionalText(body, 'context', issues),
    duration_days: days(body, issues, ['duration_days'], DEFAULT_PLAN_DAYS),
  };
}

/** `{goal, context?, duration_days?}`. */
export function validatePlan(raw: unknown): Checked<Plan> {
  const body = asObject(raw);
  if (!body) return { ok: false, issues: [notAnObject] };
  const issues: Issue[] = [];
  const plan = planOf(body, issues);
  return issues.length ? { ok: false, issues } : { ok: true, value: plan };
}

/** A suggestion as the client posts it back: the members a recurring quest is made of. */
function suggestionOf(raw: unknown, issues: Issue[], loc: string[]): RecurringSuggestion | undefined {
  const body = asObject(raw);
  if (!body) {
    issues.push(issue(loc, 'Cada sugestão deve ser um objeto.', 'model_type'));
    return undefined;
  }
  const at = (field: string) => [...loc, field];
  const before = issues.length;
  const recurrence = requiredText(body, 'recurrence', 'a recorrência', issues, at('recurrence'));
  const difficulty = body.card_difficulty;
  if (
    difficulty !== undefined &&
    (typeof difficulty !== 'number' || !Number.isSafeInteger(difficulty) || difficulty < 1)
  ) {
    issues.push(issue(at('card_difficulty'), 'A dificuldade deve ser um número inteiro positivo.', 'int_type'));
  }
  const value: RecurringSuggestion = {
    title: requiredText(body, 'title', 'um título', issues, at('title')),
    description: optionalText(body, 'description', issues, at('description')),
    recurrence: recurrence.toUpperCase(),
    objective_per_day: optionalText(body, 'objective_per_day', issues, at('objective_per_day')),
    card_difficulty: typeof difficulty === 'number' ? difficulty : 1,
    card_name_template: optionalText(body, 'card_name_template', issues, at('card_name_template')),
    card_labels: optionalText(body, 'card_labels', issues, at('card_labels')),
    duration_days: days(body, issues, at('duration_days')),
    rationale: optionalText(body, 'rationale', issues, at('rationale')),
  };
  if (!value.card_name_template) value.card_name_template = value.title;
  return issues.length > before ? undefined : value;
}

/** A suggestion to create as a recurring quest. */
export function validateSuggestion(raw: unknown): Checked<RecurringSuggestion> {
  if (!asObject(raw)) return { ok: false, issues: [notAnObject] };
  const issues: Issue[] = [];
  const value = suggestionOf(raw, issues, []);
  return value ? { ok: true, value } : { ok: false, issues };
}

/** `{goal, context?, duration_days?, previous_suggestions: [...], feedback}`. */
export function validateRefinement(
  raw: unknown,
): Checked<{ plan: Plan; previous: RecurringSuggestion[]; feedback: string }> {
  const body = asObject(raw);
  if (!body) return { ok: false, issues: [notAnObject] };
  const issues: Issue[] = [];
  const plan = planOf(body, issues);
  const feedback = requiredText(body, 'feedback', 'o feedback', issues);
  const list = body.previous_suggestions;
  const previous: RecurringSuggestion[] = [];
  if (!Array.isArray(list)) {
    issues.push(issue(['previous_suggestions'], 'Envie as sugestões anteriores como uma lista.', 'list_type'));
  } else {
    list.forEach((item, index) => {
      const suggestion = suggestionOf(item, issues, ['previous_suggestions', String(index)]);
      if (suggestion) previous.push(suggestion);
    });
  }
  return issues.length ? { ok: false, issues } : { ok: true, value: { plan, previous, feedback } };
}

/** `{status}` with one of the statuses a user may set. */
export function validateStatusChange(raw: unknown): Checked<UserStatus> {
  const body = asObject(raw);
  if (!body) return { ok: false, issues: [notAnObject] };
  const extra = Object.keys(body).filter((key) => key !== 'status');
  if (extra.length > 0) {
    return { ok: false, issues: [issue([extra[0] as string], 'Só o estado pode ser alterado.', 'extra_forbidden')] };
  }
  const status = body.status;
  if (typeof status !== 'string' || !(USER_STATUSES as readonly string[]).includes(status)) {
    return {
      ok: false,
      issues: [issue(['status'], `Estado inválido: ${String(status)}. Use ACTIVE, PAUSED ou COMPLETED.`, 'enum')],
    };
  }
  return { ok: true, value: status as UserStatus };
}
