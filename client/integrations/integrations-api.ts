// The integrations endpoints: agent access keys and OAuth consent requests.
// Answers are read defensively; every id that enters a path is one segment.
import { apiClient, apiPath, isRecord, listOf, recordOf, type ApiClient } from '../core/api';
import { sortScopes } from './scopes';

export interface McpAccess {
  id: string;
  name: string;
  scopes: string[];
  active: boolean;
  revoked_at: string | null;
  expires_at: string | null;
  last_used_at: string | null;
  token_prefix: string;
}

export interface McpConfig {
  /** The service's MCP endpoint; null when the service gave none. */
  url: string | null;
}

export interface CreatedAccess {
  name: string;
  /** The full key, given once. */
  token: string;
}

export interface OAuthRequest {
  client_name: string;
  redirect_uri: string;
  scopes: string[];
}

export interface OAuthDecision {
  approve: boolean;
  scopes: string[];
  expires_in_days: number;
}

export interface IntegrationsApi {
  getConfig(): Promise<McpConfig>;
  listAccess(): Promise<McpAccess[]>;
  createAccess(fields: { name: string; scopes: string[]; expires_in_days: number | null }): Promise<CreatedAccess>;
  updateAccess(id: string, fields: { name: string; scopes: string[] }): Promise<void>;
  revokeAccess(id: string): Promise<void>;
  getOAuthRequest(requestId: string): Promise<OAuthRequest>;
  /** The address to return to, or null when the service gave none. */
  decideOAuthRequest(requestId: string, decision: OAuthDecision): Promise<string | null>;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const textOrNull = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);
const scopesOf = (value: unknown): string[] =>
  sortScopes(Array.isArray(value) ? value.filter((item): item is string => typeof item === 'string') : []);
const idOf = (value: unknown): string => (typeof value === 'number' ? String(value) : text(value));

export function readAccess(item: Record<string, unknown>): McpAccess {
  return {
    id: idOf(item.id),
    name: text(item.name),
    scopes: scopesOf(item.scopes),
    active: item.active === true,
    revoked_at: textOrNull(item.revoked_at),
    expires_at: textOrNull(item.expires_at),
    last_used_at: textOrNull(item.last_used_at),
    token_prefix: text(item.token_prefix),
  };
}

const json = (body: unknown) => JSON.stringify(body);

export function createIntegrationsApi(api: ApiClient = apiClient): IntegrationsApi {
  return {
    async getConfig() {
      const body = recordOf<{ url?: unknown }>(await api.request('/integrations/mcp/config'));
      return { url: textOrNull(body?.url) };
    },
    async listAccess() {
      const body = await api.request('/integrations/mcp');
      return listOf<Record<string, unknown>>(body)
        .map(readAccess)
        .filter((access) => access.id !== '');
    },
    async createAccess(fields) {
      const body = recordOf<{ name?: unknown; token?: unknown }>(
        await api.request('/integrations/mcp', { method: 'POST', body: json(fields) }),
      );
      const token = text(body?.token);
      if (!token) throw new Error('O serviço não devolveu a chave do novo acesso.');
      return { name: text(body?.name) || fields.name, token };
    },
    async updateAccess(id, fields) {
      await api.request(apiPath`/integrations/mcp/${id}`, { method: 'PATCH', body: json(fields) });
    },
    async revokeAccess(id) {
      await api.request(apiPath`/integrations/mcp/${id}`, { method: 'DELETE' });
    },
    async getOAuthRequest(requestId) {
      const body = recordOf<Record<string, unknown>>(
        await api.request(apiPath`/integrations/mcp/oauth/requests/${requestId}`),
      );
      if (!body) throw new Error('O serviço não devolveu o pedido de autorização.');
      return {
        client_name: text(body.client_name),
        redirect_uri: text(body.redirect_uri),
        scopes: scopesOf(body.scopes),
      };
    },
    async decideOAuthRequest(requestId, decision) {
      const body = await api.request(apiPath`/integrations/mcp/oauth/requests/${requestId}/decision`, {
        method: 'POST',
        body: json(decision),
      });
      return isRecord(body) ? textOrNull(body.redirect_url) : null;
    },
  };
}

export const integrationsApi: IntegrationsApi = createIntegrationsApi();
