// The one HTTP client of the interface. Every service call goes through
// `request`, sign-in and the public configuration included (as anonymous
// requests); only the streams open their own connections. Features build their
// typed methods on top of it in their own api.ts (see client/admin/api.ts).
import { raiseUnauthorized } from '../base/events';
import { ApiError, NO_SESSION_USER, SESSION_CHANGED, SESSION_CHANGED_STATUS } from './api-error';
import { API_BASE_URL } from './config';
import { errorAnswerText } from './error-text';
import { errorDetailOf, exchange, jsonBodyOf, type Timers } from './exchange';
import { sessionToken, sessionUserId } from './session-source';

export interface RequestOptions extends RequestInit {
  /** "blob" gives the body as raw bytes; anything else parses JSON. */
  responseType?: 'json' | 'blob';
  /**
   * A request made without the session (sign-in, the public configuration): no
   * token is sent, and a 401 is the service's answer to it, not an expired session.
   */
  anonymous?: boolean;
  /**
   * False for a command whose refusal is shown where it was made: its 401 fails
   * the call like any other error and does not sign the user out.
   */
  signOutOnUnauthorized?: boolean;
  /** How long the request may take before it fails; default 30 s. */
  timeoutMs?: number;
}

/**
 * Sends `path` (under the service base URL) and gives the parsed answer; 204 or
 * an empty body gives null. Fails with an `ApiError`: the service's refusal, or
 * status 0 when no answer arrived in time or at all.
 */
export type RequestFunction = <T = unknown>(path: string, options?: RequestOptions) => Promise<T>;

export interface ApiClient {
  request: RequestFunction;
  /** The signed-in user's id for paths; signs out and fails when there is none. */
  requireUserId(): string;
}

export interface ApiClientOptions {
  baseUrl?: string;
  fetch?: typeof fetch;
  currentToken?: () => string | null;
  currentUserId?: () => string | null;
  /** Where `auth:unauthorized` is raised. */
  target?: EventTarget;
  /** The clock of the request deadline. */
  timers?: Timers;
}

export function createApiClient({
  baseUrl = API_BASE_URL,
  fetch: fetchFn = (input, init) => window.fetch(input, init),
  currentToken: tokenNow = sessionToken,
  currentUserId: userIdNow = sessionUserId,
  target = typeof window === 'undefined' ? new EventTarget() : window,
  timers,
}: ApiClientOptions = {}): ApiClient {
  const request = async <T>(path: string, options: RequestOptions = {}): Promise<T> => {
    const {
      responseType,
      anonymous = false,
      signOutOnUnauthorized = true,
      timeoutMs,
      headers: callerHeaders,
      signal,
      ...init
    } = options;
    const token = anonymous ? null : tokenNow();

    const headers = new Headers();
    // A multipart form sets its own content type, with the boundary.
    if (!(init.body instanceof FormData)) headers.set('Content-Type', 'application/json');
    new Headers(callerHeaders).forEach((value, name) => headers.set(name, value));
    if (token) headers.set('Authorization', `Bearer ${token}`);

    // Before any status handling: an answer meant for the old session never signs the new one out.
    const changed = () => !anonymous && tokenNow() !== token;

    const body = await exchange(
      async (deadline) => {
        const response = await fetchFn(`${baseUrl}${path}`, { ...init, headers, signal: deadline });
        if (changed()) throw new ApiError(SESSION_CHANGED, SESSION_CHANGED_STATUS);

        if (response.status === 401 && !anonymous && signOutOnUnauthorized) {
          raiseUnauthorized(target);
          throw new ApiError('Unauthorized', 401);
        }
        if (!response.ok) {
          const { detail, json } = await errorDetailOf(response);
          throw new ApiError(errorAnswerText(response.status, detail, json), response.status, detail);
        }
        return responseType === 'blob' ? await response.blob() : await jsonBodyOf(response);
      },
      { signal, timeoutMs, timers },
    );
    // The body may take long to arrive; the session may have changed meanwhile.
    if (changed()) throw new ApiError(SESSION_CHANGED, SESSION_CHANGED_STATUS);
    return body as T;
  };

  const requireUserId = (): string => {
    const id = userIdNow();
    if (id) return id;
    raiseUnauthorized(target);
    throw new ApiError(NO_SESSION_USER, 401);
  };

  return { request, requireUserId };
}

/** The main window's client, speaking for the window's session. */
export const apiClient: ApiClient = createApiClient();
export const request: RequestFunction = (path, options) => apiClient.request(path, options);
export const requireUserId = (): string => apiClient.requireUserId();
