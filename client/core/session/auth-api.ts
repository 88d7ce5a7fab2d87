// Sign-in and sign-up go straight to the service: they run before there is a
// session, so they carry no bearer token and do not use the request helper.
import { API_BASE_URL } from '../api/config';
import type { AuthAnswer } from './session-service';

export const SIGN_IN_FAILED = 'Falha na autenticação';
export const SIGN_UP_FAILED = 'Falha ao criar conta';

/**
 * The message of a failed sign-in or sign-up answer: `detail` as text, or the
 * `msg` of each item of a `detail` list joined with "; ", else `fallback`.
 */
export function authErrorMessage(body: unknown, fallback: string): string {
  const detail = typeof body === 'object' && body !== null ? (body as { detail?: unknown }).detail : undefined;
  let message = '';
  if (typeof detail === 'string') {
    message = detail;
  } else if (Array.isArray(detail)) {
    message = detail
      .map((item: unknown) => (typeof item === 'object' && item !== null ? (item as { msg?: unknown }).msg : undefined))
      .filter((msg): msg is string => typeof msg === 'string' && msg !== '')
      .join('; ');
  }
  return message !== '' ? message : fallback;
}

/** An unreadable body counts as an empty object. */
async function readBody(response: Response): Promise<unknown> {
  try {
    return JSON.parse(await response.text());
  } catch {
    return {};
  }
}

export interface AuthApi {
  signIn(email: string, password: string): Promise<AuthAnswer>;
  signUp(name: string, email: string, password: string): Promise<AuthAnswer>;
}

interface Options {
  baseUrl?: string;
  fetch?: typeof fetch;
}

export function createAuthApi({
  baseUrl = API_BASE_URL,
  fetch: fetchFn = (input, init) => window.fetch(input, init),
}: Options = {}): AuthApi {
  const post = async (path: string, payload: object, fallback: string): Promise<AuthAnswer> => {
    let response: Response;
    try {
      response = await fetchFn(`${baseUrl}${path}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(payload),
      });
    } catch {
      // No answer at all (offline, refused, blocked): nothing the user could act on beyond the fallback.
      throw new Error(fallback);
    }
    const body = await readBody(response);
    if (!response.ok) throw new Error(authErrorMessage(body, fallback));
    return typeof body === 'object' && body !== null ? (body as AuthAnswer) : {};
  };
  return {
    signIn: (email, password) => post('/auth/login', { email, password }, SIGN_IN_FAILED),
    signUp: (name, email, password) => post('/auth/signup', { email, password, name }, SIGN_UP_FAILED),
  };
}

export const authApi: AuthApi = createAuthApi();
