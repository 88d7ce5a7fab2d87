import { describe, expect, it } from 'vitest';
import { UnsafePathSegment, type ApiClient } from '../core/api';
import { createIntegrationsApi } from './integrations-api';

function recordingApi(answer: unknown = null) {
  const paths: string[] = [];
  const api: ApiClient = {
    request: async <T>(path: string) => {
      paths.push(path);
      return answer as T;
    },
    requireUserId: () => 'u1',
  };
  return { api: createIntegrationsApi(api), paths };
}

describe('consent request ids in paths', () => {
  it.each([
    ['a/../x', '/integrations/mcp/oauth/requests/a%2F..%2Fx'],
    ['%2e%2e', '/integrations/mcp/oauth/requests/%252e%252e'],
    ['r?x=1#y', '/integrations/mcp/oauth/requests/r%3Fx%3D1%23y'],
  ])('%s stays one segment in both paths', async (id, expected) => {
    const { api, paths } = recordingApi({ redirect_url: 'https://a.example/cb' });
    await api.getOAuthRequest(id).catch(() => undefined);
    await api.decideOAuthRequest(id, { approve: false, scopes: [], expires_in_days: 90 });
    expect(paths).toEqual([expected, `${expected}/decision`]);
  });

  it.each(['', '.', '..'])('%j is refused before anything is sent', async (id) => {
    const { api, paths } = recordingApi();
    await expect(api.getOAuthRequest(id)).rejects.toBeInstanceOf(UnsafePathSegment);
    await expect(
      api.decideOAuthRequest(id, { approve: true, scopes: ['study:read'], expires_in_days: 90 }),
    ).rejects.toBeInstanceOf(UnsafePathSegment);
    expect(paths).toEqual([]);
  });
});

describe('reading answers', () => {
  it('keeps accesses with an id, sorts their scopes and ignores what it does not know', async () => {
    const { api } = recordingApi([
      { id: 7, name: 'A', scopes: ['study:write', 'study:read', 3], active: true, extra: { x: 1 } },
      { name: 'sem id' },
      'texto',
    ]);
    const list = await api.listAccess();
    expect(list.map((item) => [item.id, item.scopes, item.revoked_at])).toEqual([
      ['7', ['study:read', 'study:write'], null],
    ]);
  });

  it.each([null, 'texto', []])('reads %j as no config address', async (answer) => {
    const { api } = recordingApi(answer);
    expect(await api.getConfig()).toEqual({ url: null });
  });
});
