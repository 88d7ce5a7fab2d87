import { describe, expect, it, vi } from 'vitest';
import { ApiError, SESSION_CHANGED } from './api-error';
import { createDirectRequest, type DirectOptions } from './direct-request';

function setup(answer: () => Response) {
  const session = { token: 't-ana' as string | null };
  const sent: { url: string; init: RequestInit }[] = [];
  const unauthorized = vi.fn();
  window.addEventListener('auth:unauthorized', unauthorized);
  const send = createDirectRequest({
    baseUrl: 'http://svc/api/v1',
    fetch: (async (input: RequestInfo | URL, init?: RequestInit) => {
      sent.push({ url: String(input), init: init ?? {} });
      return answer();
    }) as typeof fetch,
    currentToken: () => session.token,
  });
  return { send, sent, session, unauthorized };
}

const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status });
const headersOf = (init: RequestInit) => Object.fromEntries(new Headers(init.headers).entries());

describe('direct requests', () => {
  it.each<[string, DirectOptions, Record<string, string>, string | undefined]>([
    ['a bare POST', {}, { authorization: 'Bearer t-ana' }, undefined],
    [
      'a JSON POST without body',
      { json: true },
      { authorization: 'Bearer t-ana', 'content-type': 'application/json' },
      undefined,
    ],
    [
      'a JSON body',
      { body: { item_ids: ['a'] } },
      { authorization: 'Bearer t-ana', 'content-type': 'application/json' },
      '{"item_ids":["a"]}',
    ],
  ])('%s: sends the token and a content type only when asked', async (_name, options, headers, body) => {
    const { send, sent } = setup(() => new Response(null, { status: 204 }));
    await expect(send('/game/x', options)).resolves.toBeNull();
    expect(sent[0]?.url).toBe('http://svc/api/v1/game/x');
    expect(sent[0]?.init.method).toBe('POST');
    expect(headersOf(sent[0]?.init ?? {})).toEqual(headers);
    expect(sent[0]?.init.body).toBe(body);
  });

  it('gives the JSON answer of a success', async () => {
    const { send } = setup(() => json(200, { total_gold: 10, count: 2 }));
    await expect(send('/game/x')).resolves.toEqual({ total_gold: 10, count: 2 });
  });

  it.each<[string, Response, string, number]>([
    ['a detail text', json(409, { detail: 'Equipado.' }), 'Equipado.', 409],
    ['a detail object with a message', json(422, { detail: { message: 'Demais.' } }), 'Demais.', 422],
    ['a detail list', json(422, { detail: [{ msg: 'x' }] }), 'O serviço respondeu com erro (422).', 422],
    ['a body that is not JSON', new Response('<html>', { status: 502 }), 'O serviço respondeu com erro (502).', 502],
    ['an empty body', new Response('', { status: 502 }), 'O serviço respondeu com erro (502).', 502],
    // A 401 is the service's refusal of this command: it fails the call and signs nobody out.
    ['a 401', json(401, { detail: 'Sessão expirada.' }), 'Sessão expirada.', 401],
  ])('a refusal with %s fails with its text and status', async (_name, response, message, status) => {
    const { send, unauthorized } = setup(() => response);
    const error = await send('/game/x').catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ message, status });
    expect(unauthorized).not.toHaveBeenCalled();
  });

  it('drops an answer that arrives after the session changed', async () => {
    const { send, session } = setup(() => {
      session.token = 't-bia';
      return json(200, { ok: true });
    });
    await expect(send('/game/x')).rejects.toMatchObject({ message: SESSION_CHANGED, status: 499 });
  });
});
