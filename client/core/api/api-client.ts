// The one HTTP client of the interface. Every service call except the /auth
// exchanges and the streams goes through `request`; features build their typed
// methods on top of it in their own api.ts (see client/admin/api.ts).
import { currentToken, currentUserId } from '../session/session-service';
import { AUTH_UNAUTHORIZED } from '../shell/events';
import { ApiError, NO_SESSION_USER, SESSION_CHANGED, SESSION_CHANGED_STATUS } from './api-error';
import { API_BASE_URL } from './config';

export interface RequestOptions extends RequestInit {
  /** "blob" gives the body as raw bytes; anything else parses JSON. */
  responseType?: 'json' | 'blob';
}

/** Sends `path` (under the service base URL) and gives the parsed answer; 204 gives null. */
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
}

function raiseUnauthorized(target: EventTarget): void {
  target.dispatchEvent(new CustomEvent(AUTH_UNAUTHORIZED, { detail: { status: 401 } }));
}

/** The message of an error answer: `detail` as text, else `detail.message`, else "Request failed". */
export function errorMessageOf(detail: unknown): string {
  if (typeof detail === 'string') return detail;
  if (typeof detail === 'object' && detail !== null && !Array.isArray(detail)) {
    const message = (detail as { message?: unknown }).message;
    if (typeof message === 'string') return message;
  }
  return 'Request failed';
}

/** An error body's `detail`; a body that is not JSON counts as {detail: status text}. */
async function detailOf(response: Response): Promise<unknown> {
  let body: unknown;
  try {
    body = JSON.parse(await response.text());
  } catch {
    return response.statusText;
  }
  return typeof body === 'object' && body !== null ? (body as { detail?: unknown }).detail : undefined;
}

export function createApiClient({
  baseUrl = API_BASE_URL,
  fetch: fetchFn = (input, init) => window.fetch(input, init),
  currentToken: tokenNow = currentToken,
  currentUserId: userIdNow = currentUserId,
  target = typeof window === 'undefined' ? new EventTarget() : window,
}: ApiClientOptions = {}): ApiClient {
  const request = async <T>(path: string, options: RequestOptions = {}): Promise<T> => {
    const token = tokenNow();
    const { responseType, headers: callerHeaders, ...init } = options;

    const headers = new Headers();
    // A multipart form sets its own content type, with the boundary.
    if (!(init.body instanceof FormData)) headers.set('Content-Type', 'application/json');
    new Headers(callerHeaders).forEach((value, name) => headers.set(name, value));
    if (token) headers.set('Authorization', `Bearer ${token}`);

    // Network failures and aborts reach the caller unchanged.
    const response = await fetchFn(`${baseUrl}${path}`, { ...init, headers });

    // Before any status handling: an answer meant for the old session never signs the new one out.
    const changed = () => tokenNow() !== token;
    if (changed()) throw new ApiError(SESSION_CHANGED, SESSION_CHANGED_STATUS);

    if (response.status === 401) {
      raiseUnauthorized(target);
      throw new ApiError('Unauthorized', 401);
    }
    if (response.status === 204) return null as T;
    if (!response.ok) {
      const detail = await detailOf(response);
      throw new ApiError(errorMessageOf(detail), response.status, detail);
    }

    const body: unknown = responseType === 'blob' ? await response.blob() : await response.json();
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
