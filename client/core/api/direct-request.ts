// Requests sent straight to the service instead of through the request
// helper: the commands whose refusal is answered where they were made (the
// inventory's item actions). Each carries the session's bearer token and a
// JSON content type only when asked for one; a 401 is an answer like any
// other refusal, so nobody is signed out by it.
import { ApiError, SESSION_CHANGED, SESSION_CHANGED_STATUS } from './api-error';
import { API_BASE_URL } from './config';
import { detailText } from './error-text';
import { sessionToken } from './session-source';

export interface DirectOptions {
  /** Default "POST". */
  method?: string;
  /** Marks the request as JSON; a `body` is always sent as JSON. */
  json?: boolean;
  body?: unknown;
}

/**
 * Sends `path` under the service base URL and gives the parsed answer (null
 * when it is empty or not JSON). A non-success status fails with an `ApiError`
 * whose message is the answer's detail text, else "HTTP {status}"; a network
 * failure reaches the caller unchanged.
 */
export type DirectRequest = <T = unknown>(path: string, options?: DirectOptions) => Promise<T | null>;

export interface DirectRequestOptions {
  baseUrl?: string;
  fetch?: typeof fetch;
  currentToken?: () => string | null;
}

async function bodyOf(response: Response): Promise<unknown> {
  try {
    const text = await response.text();
    return text ? (JSON.parse(text) as unknown) : null;
  } catch {
    return null;
  }
}

export function createDirectRequest({
  baseUrl = API_BASE_URL,
  fetch: fetchFn = (input, init) => window.fetch(input, init),
  currentToken: tokenNow = sessionToken,
}: DirectRequestOptions = {}): DirectRequest {
  return async <T>(path: string, { method = 'POST', json = false, body }: DirectOptions = {}) => {
    const token = tokenNow();
    const headers = new Headers();
    if (json || body !== undefined) headers.set('Content-Type', 'application/json');
    if (token) headers.set('Authorization', `Bearer ${token}`);

    const response = await fetchFn(`${baseUrl}${path}`, {
      method,
      headers,
      ...(body === undefined ? {} : { body: JSON.stringify(body) }),
    });
    const answer = await bodyOf(response);
    // An answer meant for a session that has since ended is dropped, as the request helper does.
    if (tokenNow() !== token) throw new ApiError(SESSION_CHANGED, SESSION_CHANGED_STATUS);
    if (!response.ok) {
      const detail =
        typeof answer === 'object' && answer !== null ? (answer as { detail?: unknown }).detail : undefined;
      throw new ApiError(detailText(detail) ?? `HTTP ${response.status}`, response.status, detail);
    }
    return answer as T | null;
  };
}

export const directRequest: DirectRequest = createDirectRequest();
