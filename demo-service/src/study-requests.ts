// Checks of the study routes' request bodies. A problem answers 422 with a
// `detail` text the interface shows after "Falha ao …:"; members the service
// does not read are ignored.

import type { Checked } from './board-requests.ts';
import { MAX_LEVEL, MIN_LEVEL } from './study.ts';

const refuse = (detail: string): { ok: false; detail: string } => ({ ok: false, detail });
const NOT_AN_OBJECT = 'Envie os dados como um objeto JSON.';

export const MAX_TITLE = 200;
export const MAX_TEXT = 4000;
export const MAX_URL = 2048;
export const MAX_KEY = 200;
export const MIN_QUESTIONS = 1;
export const MAX_QUESTIONS = 10;

function objectBody(raw: unknown): Record<string, unknown> | undefined {
  return typeof raw === 'object' && raw !== null && !Array.isArray(raw) ? (raw as Record<string, unknown>) : undefined;
}

type Field<T> = { ok: true; value: T | undefined } | { ok: false; detail: string };

/** An optional text of at most `max` characters, kept as sent. */
function optionalText(body: Record<string, unknown>, field: string, label: string, max: number): Field<string> {
  const value = body[field];
  if (value === undefined || value === null) return { ok: true, value: undefined };
  if (typeof value !== 'string') return refuse(`${label} deve ser um texto.`);
  if (value.length > max) return refuse(`${label} passa de ${max} caracteres.`);
  return { ok: true, value };
}

/** An optional whole number within min..max. */
function optionalWhole(body: Record<string, unknown>, field: string, label: string, min: number, max: number) {
  const value = body[field];
  if (value === undefined || value === null) return { ok: true, value: undefined } as Field<number>;
  if (typeof value !== 'number' || !Number.isInteger(value) || value < min || value > max) {
    return refuse(`${label} deve ser um número inteiro de ${min} a ${max}.`) as Field<number>;
  }
  return { ok: true, value } as Field<number>;
}

export interface TrackFields {
  title: string;
  topic: string;
  guidance: string;
  level: number;
  questions_per_lesson: number;
}

/** The fields of a track as sent, each checked; `undefined` for those absent. */
function trackFields(body: Record<string, unknown>): Checked<Partial<TrackFields>> {
  const fields: Partial<TrackFields> = {};
  if (body.title !== undefined) {
    if (typeof body.title !== 'string' || body.title.trim() === '') return refuse('Informe o título da trilha.');
    if (body.title.trim().length > MAX_TITLE) return refuse(`O título passa de ${MAX_TITLE} caracteres.`);
    fields.title = body.title.trim();
  }
  const checks = [
    ['topic', optionalText(body, 'topic', 'O assunto', MAX_TEXT)],
    ['guidance', optionalText(body, 'guidance', 'As preferências', MAX_TEXT)],
    ['level', optionalWhole(body, 'level', 'O nível', MIN_LEVEL, MAX_LEVEL)],
    [
      'questions_per_lesson',
      optionalWhole(body, 'questions_per_lesson', 'O número de questões', MIN_QUESTIONS, MAX_QUESTIONS),
    ],
  ] as const;
  for (const [field, checked] of checks) {
    if (!checked.ok) return checked;
    if (checked.value !== undefined) Object.assign(fields, { [field]: checked.value });
  }
  return { ok: true, value: fields };
}

/** `{title, topic?, guidance?, level?, questions_per_lesson?}`: a title; level 1 and 4 questions unless told. */
export function checkNewTrack(raw: unknown): Checked<TrackFields> {
  const body = objectBody(raw);
  if (!body) return refuse(NOT_AN_OBJECT);
  if (body.title === undefined) return refuse('Informe o título da trilha.');
  const checked = trackFields(body);
  if (!checked.ok) return checked;
  const { title, topic = '', guidance = '', level = MIN_LEVEL, questions_per_lesson = 4 } = checked.value;
  return { ok: true, value: { title: title!, topic, guidance, level, questions_per_lesson } };
}

/** The changed fields of a track, at least one. */
export function checkTrackChange(raw: unknown): Checked<Partial<TrackFields>> {
  const body = objectBody(raw);
  if (!body) return refuse(NOT_AN_OBJECT);
  const checked = trackFields(body);
  if (checked.ok && Object.keys(checked.value).length === 0) return refuse('Nada a alterar na trilha.');
  return checked;
}

/** `{feedback, instructions}` as typed; at least one of them not blank. */
export function checkExtension(raw: unknown): Checked<{ feedback: string; instructions: string }> {
  const body = objectBody(raw);
  if (!body) return refuse(NOT_AN_OBJECT);
  const feedback = optionalText(body, 'feedback', 'O que você aprendeu', MAX_TEXT);
  if (!feedback.ok) return feedback;
  const instructions = optionalText(body, 'instructions', 'Para onde seguir', MAX_TEXT);
  if (!instructions.ok) return instructions;
  const value = { feedback: feedback.value ?? '', instructions: instructions.value ?? '' };
  if (value.feedback.trim() === '' && value.instructions.trim() === '') {
    return refuse('Conte o que aprendeu ou para onde seguir.');
  }
  return { ok: true, value };
}

/** `{url}`: an http or https address, trimmed. */
export function checkSourceUrl(raw: unknown): Checked<string> {
  const body = objectBody(raw);
  if (!body) return refuse(NOT_AN_OBJECT);
  if (typeof body.url !== 'string' || body.url.trim() === '') return refuse('Informe a URL da fonte.');
  const url = body.url.trim();
  if (url.length > MAX_URL) return refuse(`A URL passa de ${MAX_URL} caracteres.`);
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return refuse('A URL não é válida.');
  }
  if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') return refuse('Use uma URL http ou https.');
  return { ok: true, value: url };
}

/** `{idempotency_key}`: a non-blank text that names this start. */
export function checkGenerationStart(raw: unknown): Checked<string> {
  const body = objectBody(raw);
  if (!body) return refuse(NOT_AN_OBJECT);
  const key = body.idempotency_key;
  if (typeof key !== 'string' || key.trim() === '') return refuse('Informe a chave de idempotência do pedido.');
  if (key.length > MAX_KEY) return refuse(`A chave de idempotência passa de ${MAX_KEY} caracteres.`);
  return { ok: true, value: key };
}
