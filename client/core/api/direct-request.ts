// Requests sent straight to the service instead of through the request
// helper: the commands whose refusal is answered where they were made (the
// inventory's item actions). Each carries the session's bearer token and a
// JSON content type only when asked for one; a 401 is an answer like any
// other refusal, so nobody is signed out by it.
import { ApiError, SESSION_CHANGED, SESSION_CHANGED_STATUS } from './api-error';
import { API_BASE_URL } from './config';
import { errorAnswerText } from './error-text';
import { exchange, type Timers } from './exchange';
import { sessionToken } from './session-source';

export interface DirectOptions {
  /** Default "POST". */
  method?: string;
  /** Marks the request as JSON; a `body` is always sent as JSON. */
  json?: boolean;
  body?: unknown;
  /** How long the request may take before it fails; default 30 s. */
  timeoutMs?: number;
  signal?: AbortSignal;
}

/**
 * Sends `path` under the service base URL and gives the parsed answer (null
 * when it is empty or not JSON). A non-success status fails with an `ApiError`
 * whose message is the answer's detail text, else one naming the status; no
 * answer in time or at all fails as the request helper's does (status 0).
 */
export type DirectRequest = <T = unknown>(path: string, options?: DirectOptions) => Promise<T | null>;

export interface DirectRequestOptions {
  baseUrl?: string;
  fetch?: typeof fetch;
  currentToken?: () => string | null;
  timers?: Timers;
}

/** The answer's JSON, or null when it is empty or not JSON; a body cut off on the way is a failure. */
async function bodyOf(response: Response): Promise<unknown> {
  const text = await response.text();
  try {
    return text ? (JSON.parse(text) as unknown) : null;
  } catch {
    return null;
  }
}

export function createDirectRequest({
  baseUrl = API_BASE_URL,
  fetch: fetchFn = (input, init) => window.fetch(input, init),
  currentToken: tokenNow = sessionToken,
  timers,
}: DirectRequestOptions = {}): DirectRequest {
  return async <T>(path: string, { method = 'POST', json = false, body, timeoutMs, signal }: DirectOptions = {}) => {
    const token = tokenNow();
    const headers = new Headers();
    if (json || body !== undefined) headers.set('Content-Type', 'application/json');
    if (token) headers.set('Authorization', `Bearer ${token}`);

    const { response, answer } = await exchange(
      async (deadline) => {
        const response = await fetchFn(`${baseUrl}${path}`, {
          method,
          headers,
          signal: deadline,
          ...(body === undefined ? {} : { body: JSON.stringify(body) }),
        });
        return { response, answer: await bodyOf(response) };
      },
      { signal, timeoutMs, timers },
    );
    // An answer meant for a session that has since ended is dropped, as the request helper does.
    if (tokenNow() !== token) throw new ApiError(SESSION_CHANGED, SESSION_CHANGED_STATUS);
    if (!response.ok) {
      const isJson = typeof answer === 'object' && answer !== null;
      const detail = isJson ? (answer as { detail?: unknown }).detail : undefined;
      throw new ApiError(errorAnswerText(response.status, detail, isJson), response.status, detail);
    }
    return answer as T | null;
  };
}

export const directRequest: DirectRequest = createDirectRequest();
