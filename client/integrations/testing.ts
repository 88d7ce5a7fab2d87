// An integrations api for tests: each method answers what the test set and records its calls.
import type { IntegrationsApi, McpAccess, OAuthRequest } from './integrations-api';

export function fakeIntegrationsApi(overrides: Partial<IntegrationsApi> = {}) {
  const calls: Array<[string, ...unknown[]]> = [];
  const record =
    <A extends unknown[], R>(name: string, answer: (...args: A) => Promise<R>) =>
    (...args: A) => {
      calls.push([name, ...args]);
      return answer(...args);
    };
  const accesses: McpAccess[] = [];
  const defaults: IntegrationsApi = {
    getConfig: async () => ({ url: 'https://svc.example/mcp' }),
    listAccess: async () => accesses.map((access) => ({ ...access })),
    createAccess: async (fields) => ({ name: fields.name, token: 'qvm_secret-key-0123456789' }),
    updateAccess: async () => undefined,
    revokeAccess: async () => undefined,
    getOAuthRequest: async (): Promise<OAuthRequest> => ({
      client_name: 'Agente Professor',
      redirect_uri: 'http://localhost:33418/callback',
      scopes: ['cards:read', 'study:read', 'study:write'],
    }),
    decideOAuthRequest: async () => 'http://localhost:33418/callback?code=c1&state=s1',
  };
  const merged = { ...defaults, ...overrides };
  const api = Object.fromEntries(
    Object.entries(merged).map(([name, method]) => [
      name,
      record(name, method as (...args: unknown[]) => Promise<unknown>),
    ]),
  ) as unknown as IntegrationsApi;
  return { api, calls, accesses, callsOf: (name: string) => calls.filter((call) => call[0] === name) };
}

export const sampleAccess = (fields: Partial<McpAccess> = {}): McpAccess => ({
  id: 'a1',
  name: 'Professor',
  scopes: ['study:read'],
  active: true,
  revoked_at: null,
  expires_at: '2027-03-12T12:00:00Z',
  last_used_at: null,
  token_prefix: 'qvm_abcd',
  ...fields,
});
