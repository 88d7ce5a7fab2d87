import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { API_BASE_URL } from '../api/config';
import { NETWORK_FAILURE } from '../api/api-error';
import { CHECK_FAILED, CHECK_SIGNUP_CLOSED, CHECK_SIGNUP_OPEN, ConnectionCheckPage } from './connection-check-page';

let errors: string[];
const onError = (event: Event) => errors.push(String((event as CustomEvent).detail));
beforeEach(() => {
  errors = [];
  window.addEventListener('native:error', onError);
});
afterEach(() => {
  window.removeEventListener('native:error', onError);
  vi.unstubAllGlobals();
});

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

describe('connection check page', () => {
  it.each<[string, () => Promise<Response>, string, string[]]>([
    ['sign-up open', async () => json(200, { signup_enabled: true }), CHECK_SIGNUP_OPEN, []],
    ['sign-up closed', async () => json(200, { signup_enabled: false }), CHECK_SIGNUP_CLOSED, []],
    ['a truthy non-boolean', async () => json(200, { signup_enabled: 'yes' }), CHECK_SIGNUP_CLOSED, []],
    ['an error status', async () => json(503, { detail: 'down' }), CHECK_FAILED, ['API respondeu HTTP 503.']],
    ['a network failure', () => Promise.reject(new TypeError('Load failed')), CHECK_FAILED, [NETWORK_FAILURE]],
  ])('reports %s', async (_case, answer, status, reported) => {
    const fetchMock = vi.fn<(url: string, init?: RequestInit) => Promise<Response>>(() => answer());
    vi.stubGlobal('fetch', fetchMock);
    render(<ConnectionCheckPage home="game" />);
    expect(screen.getByText(`API: ${API_BASE_URL}`)).toBeTruthy();

    await userEvent.click(screen.getByRole('button', { name: 'Verificar conexão' }));
    expect((await screen.findByText(status)).getAttribute('role')).toBe('status');
    expect(errors).toEqual(reported);
    const [url, init] = fetchMock.mock.calls[0] ?? [];
    expect(url).toBe(`${API_BASE_URL}/auth/config`);
    expect(new Headers(init?.headers).has('Authorization')).toBe(false);
  });

  it('says "Verificando..." and blocks a second check while one runs', async () => {
    let answer: (response: Response) => void = () => {};
    vi.stubGlobal(
      'fetch',
      vi.fn(() => new Promise<Response>((resolve) => (answer = resolve))),
    );
    render(<ConnectionCheckPage home="game" />);
    await userEvent.click(screen.getByRole('button', { name: 'Verificar conexão' }));
    const busy = screen.getByRole('button', { name: 'Verificando...' });
    expect((busy as HTMLButtonElement).disabled).toBe(true);
    answer(json(200, { signup_enabled: true }));
    expect(await screen.findByText(CHECK_SIGNUP_OPEN)).toBeTruthy();
    expect(screen.getByRole('link', { name: 'Voltar para o app' }).getAttribute('href')).toBe('#/game');
  });
});
