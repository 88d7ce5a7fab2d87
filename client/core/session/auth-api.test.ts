// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { authErrorMessage, createAuthApi, SIGN_IN_FAILED, SIGN_UP_FAILED } from './auth-api';

describe('authErrorMessage', () => {
  it.each<[string, unknown, string]>([
    ['a detail text', { detail: 'E-mail ou senha incorretos.' }, 'E-mail ou senha incorretos.'],
    [
      'a detail list with two msg texts',
      { detail: [{ loc: ['body', 'email'], msg: 'Informe um e-mail válido.' }, { msg: 'Senha curta.' }] },
      'Informe um e-mail válido.; Senha curta.',
    ],
    ['a detail list mixing items with and without msg', { detail: [{ loc: ['body'] }, 'x', { msg: 'Nome obrigatório.' }] }, 'Nome obrigatório.'],
    ['a detail list whose items have no msg', { detail: [{ loc: ['body'], type: 'missing' }, { msg: 7 }] }, SIGN_IN_FAILED],
    ['an empty detail text', { detail: '' }, SIGN_IN_FAILED],
    ['an empty detail list', { detail: [] }, SIGN_IN_FAILED],
    ['a detail object', { detail: { msg: 'oculto' } }, SIGN_IN_FAILED],
    ['no detail', { message: 'Bad Request' }, SIGN_IN_FAILED],
    ['a body that is not an object', 'Bad Request', SIGN_IN_FAILED],
    ['null', null, SIGN_IN_FAILED],
  ])('%s', (_case, body, expected) => {
    expect(authErrorMessage(body, SIGN_IN_FAILED)).toBe(expected);
  });
});

function answering(status: number, body: string) {
  return vi.fn<typeof fetch>(async () => new Response(body, { status, headers: { 'content-type': 'application/json' } }));
}

describe('auth requests', () => {
  it('posts the credentials as JSON, without a bearer token, and returns the answer', async () => {
    const fetch = answering(200, JSON.stringify({ token: 't', user_id: 'u', email: 'a@b.c', name: 'A' }));
    const api = createAuthApi({ baseUrl: 'http://s/api/v1', fetch });
    await expect(api.signUp('A', 'a@b.c', 'segredo123')).resolves.toEqual({ token: 't', user_id: 'u', email: 'a@b.c', name: 'A' });
    await api.signIn('a@b.c', 'segredo123');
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
    }
  });

  it.each<[string, 'signIn' | 'signUp', () => ReturnType<typeof fetch>, string]>([
    ['a 401 with a detail text', 'signIn', async () => new Response('{"detail":"E-mail ou senha incorretos."}', { status: 401 }), 'E-mail ou senha incorretos.'],
    ['a 422 with a detail list', 'signUp', async () => new Response('{"detail":[{"msg":"a"},{"msg":"b"}]}', { status: 422 }), 'a; b'],
    ['an unreadable sign-in body', 'signIn', async () => new Response('<html>502</html>', { status: 502 }), SIGN_IN_FAILED],
    ['an unreadable sign-up body', 'signUp', async () => new Response('', { status: 500 }), SIGN_UP_FAILED],
    ['no answer at all', 'signUp', () => Promise.reject(new TypeError('Failed to fetch')), SIGN_UP_FAILED],
  ])('fails on %s with the text to show', async (_case, call, respond, message) => {
    const api = createAuthApi({ baseUrl: 'http://s/api/v1', fetch: respond });
    const attempt = call === 'signIn' ? api.signIn('a@b.c', 'x') : api.signUp('A', 'a@b.c', 'x');
    await expect(attempt).rejects.toThrow(message);
  });
});
