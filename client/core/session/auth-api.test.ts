// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { createApiClient, NETWORK_FAILURE } from '../api';
import { createAuthApi, SIGN_IN_FAILED, SIGN_UP_FAILED } from './auth-api';

/** The auth calls over `fetch`, with a stale session around that must never be sent or signed out. */
function authOver(fetch: typeof globalThis.fetch) {
  const signOuts: Event[] = [];
  const target = new EventTarget();
  target.addEventListener('auth:unauthorized', (event) => signOuts.push(event));
  const api = createApiClient({ baseUrl: 'http://s/api/v1', fetch, target, currentToken: () => 't-old' });
  return { auth: createAuthApi({ api }), signOuts };
}

const answer = (status: number, body: string) => async () =>
  new Response(body, { status, headers: { 'content-type': 'application/json' } });

describe('auth requests', () => {
  it('posts the credentials as JSON, without a bearer token, and returns the answer', async () => {
    const fetch = vi.fn<typeof globalThis.fetch>(
      answer(200, JSON.stringify({ token: 't', user_id: 'u', email: 'a@b.c', name: 'A' })),
    );
    const { auth } = authOver(fetch);
    await expect(auth.signUp('A', 'a@b.c', 'segredo123')).resolves.toEqual({
      token: 't',
      user_id: 'u',
      email: 'a@b.c',
      name: 'A',
    });
    await auth.signIn('a@b.c', 'segredo123');
    const [[signupUrl, signupInit], [loginUrl, loginInit]] = fetch.mock.calls as [
      [string, RequestInit],
      [string, RequestInit],
    ];
    expect(signupUrl).toBe('http://s/api/v1/auth/signup');
    expect(JSON.parse(String(signupInit.body))).toEqual({ email: 'a@b.c', password: 'segredo123', name: 'A' });
    expect(loginUrl).toBe('http://s/api/v1/auth/login');
    expect(JSON.parse(String(loginInit.body))).toEqual({ email: 'a@b.c', password: 'segredo123' });
    for (const init of [signupInit, loginInit]) {
      expect(init.method).toBe('POST');
      expect(new Headers(init.headers).get('authorization')).toBeNull();
      expect(new Headers(init.headers).get('content-type')).toBe('application/json');
    }
  });

  it.each<[string, 'signIn' | 'signUp', () => Promise<Response>, string]>([
    [
      'a 401 with a detail text',
      'signIn',
      answer(401, '{"detail":"E-mail ou senha incorretos."}'),
      'E-mail ou senha incorretos.',
    ],
    [
      'a detail list with two msg texts',
      'signUp',
      answer(422, '{"detail":[{"loc":["body","email"],"msg":"Informe um e-mail válido."},{"msg":"Senha curta."}]}'),
      'Informe um e-mail válido.; Senha curta.',
    ],
    [
      'a detail list mixing items with and without msg',
      'signUp',
      answer(422, '{"detail":[{"loc":["body"]},"x",{"msg":"Nome obrigatório."}]}'),
      'Nome obrigatório.',
    ],
    [
      'a detail list whose items have no msg',
      'signIn',
      answer(422, '{"detail":[{"type":"missing"},{"msg":7}]}'),
      SIGN_IN_FAILED,
    ],
    ['an empty detail list', 'signIn', answer(422, '{"detail":[]}'), SIGN_IN_FAILED],
    ['an empty detail text', 'signIn', answer(400, '{"detail":""}'), SIGN_IN_FAILED],
    [
      'a detail object with a message',
      'signIn',
      answer(403, '{"detail":{"message":"Conta bloqueada."}}'),
      'Conta bloqueada.',
    ],
    ['a detail object without a message', 'signIn', answer(400, '{"detail":{"msg":"oculto"}}'), SIGN_IN_FAILED],
    ['a body without detail', 'signIn', answer(400, '{"message":"Bad Request"}'), SIGN_IN_FAILED],
    ['a JSON body that is not an object', 'signIn', answer(400, '"Bad Request"'), SIGN_IN_FAILED],
    ['an unreadable sign-in body', 'signIn', answer(502, '<html>502</html>'), SIGN_IN_FAILED],
    ['an unreadable sign-up body', 'signUp', answer(500, ''), SIGN_UP_FAILED],
    ['a success that is not JSON', 'signIn', answer(200, '<html>ok</html>'), SIGN_IN_FAILED],
    ['no answer at all', 'signUp', () => Promise.reject(new TypeError('Failed to fetch')), NETWORK_FAILURE],
  ])('fails on %s with the text to show, and signs nobody out', async (_case, call, respond, message) => {
    const { auth, signOuts } = authOver(respond);
    const attempt = call === 'signIn' ? auth.signIn('a@b.c', 'x') : auth.signUp('A', 'a@b.c', 'x');
    await expect(attempt).rejects.toThrow(message);
    expect(signOuts).toEqual([]);
  });

  it('reads an empty success answer (204) as an empty answer', async () => {
    const { auth } = authOver(async () => new Response(null, { status: 204 }));
    await expect(auth.signIn('a@b.c', 'x')).resolves.toEqual({});
  });
});
