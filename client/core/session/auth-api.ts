// Sign-in and sign-up: anonymous requests (there is no session yet), whose
// failures become the text the sign-in form shows.
import { apiClient, ApiError, detailText, NO_ANSWER_STATUS, type ApiClient } from '../api';
import type { AuthAnswer } from './session-service';

export const SIGN_IN_FAILED = 'Falha na autenticação';
export const SIGN_UP_FAILED = 'Falha ao criar conta';

export interface AuthApi {
  signIn(email: string, password: string): Promise<AuthAnswer>;
  signUp(name: string, email: string, password: string): Promise<AuthAnswer>;
}

/**
 * The text of a failed sign-in or sign-up: the answer's `detail` (a text, an
 * object's message, or a list's `msg` texts joined with "; "), else `fallback`.
 * When no answer arrived at all, the request helper's line says so (no
 * connection, or no answer in time) rather than hinting at a wrong password.
 */
export function authErrorMessage(error: unknown, fallback: string): string {
  if (!(error instanceof ApiError)) return fallback;
  if (error.status === NO_ANSWER_STATUS) return error.message;
  return detailText(error.detail, { lists: true }) || fallback;
}

export function createAuthApi({ api = apiClient }: { api?: ApiClient } = {}): AuthApi {
  const post = async (path: string, payload: object, fallback: string): Promise<AuthAnswer> => {
    let answer: unknown;
    try {
      answer = await api.request(path, { method: 'POST', body: JSON.stringify(payload), anonymous: true });
    } catch (error) {
      throw new Error(authErrorMessage(error, fallback), { cause: error });
    }
    return typeof answer === 'object' && answer !== null ? (answer as AuthAnswer) : {};
  };
  return {
    signIn: (email, password) => post('/auth/login', { email, password }, SIGN_IN_FAILED),
    signUp: (name, email, password) => post('/auth/signup', { email, password, name }, SIGN_UP_FAILED),
  };
}

export const authApi: AuthApi = createAuthApi();
