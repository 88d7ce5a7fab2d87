// Agent access keys and OAuth consent requests. A key is shown once: the
// service keeps only its hash and its first characters.
import { createHash, randomBytes, randomUUID } from 'node:crypto';

export const SCOPES = ['cards:delete', 'cards:read', 'cards:write', 'study:delete', 'study:read', 'study:write'];
export const KEY_PREFIX_LENGTH = 8;
export const MAX_ACCESS_NAME = 100;
/** How long a consent request may wait for its answer. */
export const OAUTH_REQUEST_TTL_MS = 10 * 60_000;

export interface McpAccessRecord {
  id: string;
  user_id: string;
  name: string;
  scopes: string[];
  token_hash: string;
  token_prefix: string;
  created_at: string;
  expires_at: string | null;
  revoked_at: string | null;
  last_used_at: string | null;
}

export interface OAuthRequestRecord {
  id: string;
  /** Only this account may read or answer it. */
  user_id: string;
  client_name: string;
  redirect_uri: string;
  scopes: string[];
  state: string;
  expires_at: string;
  decided: boolean;
}

export interface IntegrationsState {
  accesses: McpAccessRecord[];
  requests: Map<string, OAuthRequestRecord>;
}

export const emptyIntegrations = (): IntegrationsState => ({ accesses: [], requests: new Map() });

export const hashKey = (key: string): string => createHash('sha256').update(key).digest('hex');

/** A new key with its record; the key itself is returned once and kept nowhere. */
export function issueAccess(
  fields: { user_id: string; name: string; scopes: string[]; expires_in_days: number | null },
  now: Date,
): { record: McpAccessRecord; key: string } {
  const key = `qvm_${randomBytes(24).toString('base64url')}`;
  const expires =
    fields.expires_in_days === null
      ? null
      : new Date(now.getTime() + fields.expires_in_days * 86_400_000).toISOString();
  return {
    key,
    record: {
      id: randomUUID(),
      user_id: fields.user_id,
      name: fields.name,
      scopes: [...new Set(fields.scopes)].sort(),
      token_hash: hashKey(key),
      token_prefix: key.slice(0, KEY_PREFIX_LENGTH),
      created_at: now.toISOString(),
      expires_at: expires,
      revoked_at: null,
      last_used_at: null,
    },
  };
}

export const isActive = (record: McpAccessRecord, now: Date): boolean =>
  record.revoked_at === null && (record.expires_at === null || Date.parse(record.expires_at) > now.getTime());

/** What the list shows of a record: never its hash. */
export function accessView(record: McpAccessRecord, now: Date) {
  const shown = (({ token_hash: _hash, user_id: _user, ...rest }: McpAccessRecord) => rest)(record);
  return { ...shown, active: isActive(record, now) };
}

/** The record a key opens, when it is still active. */
export function findByKey(state: IntegrationsState, key: string, now: Date): McpAccessRecord | undefined {
  const hash = hashKey(key);
  return state.accesses.find((record) => record.token_hash === hash && isActive(record, now));
}

type Checked<T> = { ok: true; value: T } | { ok: false; detail: string };

const isObject = (body: unknown): body is Record<string, unknown> =>
  typeof body === 'object' && body !== null && !Array.isArray(body);

function scopesOf(value: unknown, allowed: readonly string[]): Checked<string[]> {
  if (!Array.isArray(value) || value.length === 0) return { ok: false, detail: 'Escolha ao menos uma permissão.' };
  for (const scope of value) {
    if (typeof scope !== 'string' || !allowed.includes(scope)) {
      return { ok: false, detail: `Permissão desconhecida: ${String(scope)}.` };
    }
  }
  return { ok: true, value: [...new Set(value as string[])].sort() };
}

function nameOf(value: unknown): Checked<string> {
  const name = typeof value === 'string' ? value.trim() : '';
  if (name === '') return { ok: false, detail: 'Informe o nome do agente.' };
  if (name.length > MAX_ACCESS_NAME) return { ok: false, detail: 'O nome do agente tem no máximo 100 caracteres.' };
  return { ok: true, value: name };
}

function daysOf(value: unknown, nullable: boolean): Checked<number | null> {
  if (value === null && nullable) return { ok: true, value: null };
  if (typeof value === 'number' && Number.isInteger(value) && value >= 1 && value <= 3650) {
    return { ok: true, value };
  }
  return { ok: false, detail: 'Validade inválida.' };
}

export function checkNewAccess(
  body: unknown,
): Checked<{ name: string; scopes: string[]; expires_in_days: number | null }> {
  if (!isObject(body)) return { ok: false, detail: 'Corpo da requisição ausente.' };
  const name = nameOf(body.name);
  if (!name.ok) return name;
  const scopes = scopesOf(body.scopes, SCOPES);
  if (!scopes.ok) return scopes;
  const days = daysOf(body.expires_in_days ?? null, true);
  if (!days.ok) return days;
  return { ok: true, value: { name: name.value, scopes: scopes.value, expires_in_days: days.value } };
}

export function checkAccessChange(body: unknown): Checked<{ name: string; scopes: string[] }> {
  if (!isObject(body)) return { ok: false, detail: 'Corpo da requisição ausente.' };
  const name = nameOf(body.name);
  if (!name.ok) return name;
  const scopes = scopesOf(body.scopes, SCOPES);
  if (!scopes.ok) return scopes;
  return { ok: true, value: { name: name.value, scopes: scopes.value } };
}

export function checkDecision(
  body: unknown,
  requested: readonly string[],
): Checked<{ approve: boolean; scopes: string[]; expires_in_days: number }> {
  if (!isObject(body) || typeof body.approve !== 'boolean') return { ok: false, detail: 'Informe a decisão.' };
  if (!body.approve) return { ok: true, value: { approve: false, scopes: [], expires_in_days: 0 } };
  const scopes = scopesOf(body.scopes, requested);
  if (!scopes.ok) return scopes;
  const days = daysOf(body.expires_in_days, false);
  if (!days.ok) return days;
  return { ok: true, value: { approve: true, scopes: scopes.value, expires_in_days: days.value as number } };
}

/** The agent's redirect with the decision's parameters added. */
export function redirectWith(redirectUri: string, params: Record<string, string>): string {
  const url = new URL(redirectUri);
  for (const [name, value] of Object.entries(params)) url.searchParams.set(name, value);
  return url.href;
}

export interface NewOAuthRequest {
  user_id: string;
  client_name?: string;
  redirect_uri?: string;
  scopes?: string[];
  ttl_ms?: number;
  id?: string;
}

export function openOAuthRequest(state: IntegrationsState, fields: NewOAuthRequest, now: Date): OAuthRequestRecord {
  const record: OAuthRequestRecord = {
    id: fields.id ?? randomBytes(12).toString('base64url'),
    user_id: fields.user_id,
    client_name: fields.client_name ?? 'Agente Professor',
    redirect_uri: fields.redirect_uri ?? 'http://localhost:33418/callback',
    scopes: [...new Set(fields.scopes ?? ['cards:read', 'study:read', 'study:write'])].sort(),
    state: randomBytes(8).toString('hex'),
    expires_at: new Date(now.getTime() + (fields.ttl_ms ?? OAUTH_REQUEST_TTL_MS)).toISOString(),
    decided: false,
  };
  state.requests.set(record.id, record);
  return record;
}

/** The seed: one consent request waiting for the demo account, so `make run` can show the view. */
export const DEMO_OAUTH_REQUEST_ID = 'pedido-demo';
