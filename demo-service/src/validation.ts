// Request checks whose failures the client shows to the user: each problem is
// one {loc, msg, type} item of a `detail` list, with a Portuguese `msg`.

import { ATTRIBUTE_CODES, type AttributeCode } from './account-data.ts';

export interface Issue {
  loc: string[];
  msg: string;
  type: string;
}

export type Checked<T> = { ok: true; value: T } | { ok: false; issues: Issue[] };

export const MIN_PASSWORD = 8;
const MAX_PASSWORD = 1024;
const MAX_EMAIL = 254;
const MAX_NAME = 100;
const EMAIL = /^[^\s@]+@[^\s@.]+(\.[^\s@.]+)+$/;

const issue = (field: string, msg: string, type: string): Issue => ({ loc: ['body', field], msg, type });

/** A required text field: missing, empty or not text are problems of their own. */
function text(body: Record<string, unknown>, field: string, label: string, issues: Issue[]): string | undefined {
  const value = body[field];
  if (value === undefined || value === null || (typeof value === 'string' && value.trim() === '')) {
    issues.push(issue(field, `Informe ${label}.`, 'missing'));
    return undefined;
  }
  if (typeof value !== 'string') {
    issues.push(issue(field, `O campo ${field} deve ser um texto.`, 'string_type'));
    return undefined;
  }
  return value;
}

function emailOf(body: Record<string, unknown>, issues: Issue[]): string {
  const email = text(body, 'email', 'o e-mail', issues)?.trim();
  if (email !== undefined && (email.length > MAX_EMAIL || !EMAIL.test(email))) {
    issues.push(issue('email', 'Informe um e-mail válido.', 'value_error'));
  }
  return email ?? '';
}

function passwordOf(body: Record<string, unknown>, issues: Issue[], minimum: number): string {
  const password = text(body, 'password', 'a senha', issues);
  if (password === undefined) return '';
  if (password.length < minimum) {
    issues.push(issue('password', `A senha deve ter pelo menos ${minimum} caracteres.`, 'string_too_short'));
  } else if (password.length > MAX_PASSWORD) {
    issues.push(issue('password', `A senha deve ter no máximo ${MAX_PASSWORD} caracteres.`, 'string_too_long'));
  }
  return password;
}

function objectBody(body: unknown): Record<string, unknown> | undefined {
  return typeof body === 'object' && body !== null && !Array.isArray(body)
    ? (body as Record<string, unknown>)
    : undefined;
}

const notAnObject: Issue = { loc: ['body'], msg: 'Envie os dados como um objeto JSON.', type: 'model_type' };

export function validateSignIn(raw: unknown): Checked<{ email: string; password: string }> {
  const body = objectBody(raw);
  if (!body) return { ok: false, issues: [notAnObject] };
  const issues: Issue[] = [];
  const email = emailOf(body, issues);
  // Any length may be tried; a wrong one simply does not match.
  const password = passwordOf(body, issues, 1);
  return issues.length ? { ok: false, issues } : { ok: true, value: { email, password } };
}

export function validateSignUp(raw: unknown): Checked<{ email: string; password: string; name: string }> {
  const body = objectBody(raw);
  if (!body) return { ok: false, issues: [notAnObject] };
  const issues: Issue[] = [];
  const email = emailOf(body, issues);
  const password = passwordOf(body, issues, MIN_PASSWORD);
  const name = text(body, 'name', 'seu nome', issues)?.trim() ?? '';
  if (name.length > MAX_NAME)
    issues.push(issue('name', `O nome deve ter no máximo ${MAX_NAME} caracteres.`, 'string_too_long'));
  return issues.length ? { ok: false, issues } : { ok: true, value: { email, password, name } };
}

export type PointsByAttribute = Partial<Record<AttributeCode, number>>;

const isAttributeCode = (code: string): code is AttributeCode => (ATTRIBUTE_CODES as readonly string[]).includes(code);

/**
 * `{points: {FOR: 2, INT: 1}}`: known attribute codes, each with a whole
 * number of points above zero, at least one of them. Whether the player has
 * that many points is the route's check.
 */
export function validatePointsDistribution(raw: unknown): Checked<PointsByAttribute> {
  const body = objectBody(raw);
  if (!body) return { ok: false, issues: [notAnObject] };
  const points = objectBody(body.points);
  if (!points) {
    const missing = body.points === undefined || body.points === null;
    return {
      ok: false,
      issues: [
        missing
          ? issue('points', 'Informe os pontos por atributo.', 'missing')
          : issue('points', 'Envie os pontos como um objeto de atributo para quantidade.', 'dict_type'),
      ],
    };
  }
  const entries = Object.entries(points);
  if (entries.length === 0)
    return { ok: false, issues: [issue('points', 'Distribua pelo menos um ponto.', 'too_short')] };
  const issues: Issue[] = [];
  const value: PointsByAttribute = {};
  for (const [code, count] of entries) {
    const loc = ['body', 'points', code];
    if (!isAttributeCode(code)) {
      issues.push({ loc, msg: `Atributo desconhecido: ${code}. Use FOR, AGI, VIT, INT ou PER.`, type: 'enum' });
    } else if (typeof count !== 'number' || !Number.isSafeInteger(count)) {
      issues.push({ loc, msg: `Os pontos de ${code} devem ser um número inteiro.`, type: 'int_type' });
    } else if (count <= 0) {
      issues.push({ loc, msg: `Os pontos de ${code} devem ser maiores que zero.`, type: 'greater_than' });
    } else {
      value[code] = count;
    }
  }
  return issues.length ? { ok: false, issues } : { ok: true, value };
}
