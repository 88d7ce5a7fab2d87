// The one HTTP client of the interface. Every service call goes through
// `request`, sign-in and the public configuration included (as anonymous
// requests), and the assistant's run stream through `requestStream`; only the
// live events stream opens its own connection. Features build their
// typed methods on top of it in their own api.ts (see client/admin/api.ts).
import { raiseUnauthorized } from '../base/events';
import { ApiError, NO_SESSION_USER, SESSION_CHANGED, SESSION_CHANGED_STATUS } from './api-error';
import { API_BASE_URL } from './config';
import { errorAnswerText } from './error-text';
import { serverEventsOf, type ServerEvent } from './event-stream';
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
  /** How long the request may take before it fails; default 30 s, 120 s for a blob. */
  timeoutMs?: number;
}

export interface StreamOptions extends Omit<RequestOptions, 'responseType'> {
  /** The longest line or event the stream may send, in UTF-16 code units. */
  maxEventLength?: number;
}

/** A stream's success answer (its headers) and its events, read once. */
export interface EventStreamAnswer {
  response: Response;
  events: AsyncIterable<ServerEvent>;
}

/**
 * Sends `path` (under the service base URL) and gives the parsed answer; 204 or
 * an empty body gives null (a blob: 204 gives null). Fails with an `ApiError`:
 * the service's refusal, or status 0 when no answer arrived in time or at all.
 */
export type RequestFunction = <T = unknown>(path: string, options?: RequestOptions) => Promise<T>;

/**
 * Sends `path` and hands over its server-sent events once a success answer's
 * headers arrived. Failures up to then are the request's: 401 signs out, a
 * refusal carries its `detail`'s text, a change of session gives 499, no
 * headers in time give status 0. The deadline covers only the headers; the
 * events run until the service ends the stream or the caller's signal aborts
 * it (which ends the iteration without an error).
 */
export type RequestStreamFunction = (path: string, options?: StreamOptions) => Promise<EventStreamAnswer>;

/** What a feature's api module takes: tests hand it a fake of these two. */
export interface ApiClient {
  request: RequestFunction;
  /** The signed-in user's id for paths; signs out and fails when there is none. */
  requireUserId(): string;
}

/** The client itself, with the stream of the assistant's runs. */
export interface StreamingApiClient extends ApiClient {
  requestStream: RequestStreamFunction;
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

/** The bound of a blob request: a narration part or a paper's PDF may be many megabytes. */
export const BLOB_TIMEOUT_MS = 120_000;

type SendOptions = Omit<RequestOptions, 'responseType' | 'timeoutMs' | 'signal'>;

export function createApiClient({
  baseUrl = API_BASE_URL,
  fetch: fetchFn = (input, init) => window.fetch(input, init),
  currentToken: tokenNow = sessionToken,
  currentUserId: userIdNow = sessionUserId,
  target = typeof window === 'undefined' ? new EventTarget() : window,
  timers,
}: ApiClientOptions = {}): StreamingApiClient {
  /**
   * The request's headers and its answer check, shared by JSON, blobs and
   * streams: `send` gives a success response whose body is still unread.
   */
  const prepare = (
    path: string,
    { anonymous = false, signOutOnUnauthorized = true, headers: callerHeaders, ...init }: SendOptions,
  ) => {
    const token = anonymous ? null : tokenNow();

    const headers = new Headers();
    // A multipart form sets its own content type, with the boundary.
    if (!(init.body instanceof FormData)) headers.set('Content-Type', 'application/json');
    new Headers(callerHeaders).forEach((value, name) => headers.set(name, value));
    if (token) headers.set('Authorization', `Bearer ${token}`);

    // Before any status handling: an answer meant for the old session never signs the new one out.
    const changed = () => !anonymous && tokenNow() !== token;

    const send = async (signal: AbortSignal): Promise<Response> => {
      const response = await fetchFn(`${baseUrl}${path}`, { ...init, headers, signal });
      if (changed()) throw new ApiError(SESSION_CHANGED, SESSION_CHANGED_STATUS);

      if (response.status === 401 && !anonymous && signOutOnUnauthorized) {
        raiseUnauthorized(target);
        throw new ApiError('Unauthorized', 401);
      }
      if (!response.ok) {
        const { detail, json } = await errorDetailOf(response);
        throw new ApiError(errorAnswerText(response.status, detail, json), response.status, detail);
      }
      return response;
    };
    return { send, changed };
  };

  const request = async <T>(path: string, options: RequestOptions = {}): Promise<T> => {
    const { responseType, timeoutMs, signal, ...rest } = options;
    const { send, changed } = prepare(path, rest);
    const body = await exchange(
      async (deadline) => {
        const response = await send(deadline);
        if (responseType !== 'blob') return await jsonBodyOf(response);
        return response.status === 204 ? null : await response.blob();
      },
      { signal, timeoutMs: timeoutMs ?? (responseType === 'blob' ? BLOB_TIMEOUT_MS : undefined), timers },
    );
    // The body may take long to arrive; the session may have changed meanwhile.
    if (changed()) throw new ApiError(SESSION_CHANGED, SESSION_CHANGED_STATUS);
    return body as T;
  };

  const requestStream = async (path: string, options: StreamOptions = {}): Promise<EventStreamAnswer> => {
    const { timeoutMs, signal, maxEventLength, headers: callerHeaders, ...rest } = options;
    const headers = new Headers({ Accept: 'text/event-stream' });
    new Headers(callerHeaders).forEach((value, name) => headers.set(name, value));
    const { send } = prepare(path, { ...rest, headers });
    // The body outlives the exchange's deadline: after the headers, only the caller's signal ends it.
    let wire!: AbortSignal;
    const response = await exchange(
      (deadline) => {
        wire = signal ? AbortSignal.any([deadline, signal]) : deadline;
        return send(wire);
      },
      { signal, timeoutMs, timers },
    );
    return { response, events: serverEventsOf(response.body, { signal: wire, maxEventLength }) };
  };

  const requireUserId = (): string => {
    const id = userIdNow();
    if (id) return id;
    raiseUnauthorized(target);
    throw new ApiError(NO_SESSION_USER, 401);
  };

  return { request, requestStream, requireUserId };
}

/** The main window's client, speaking for the window's session. */
export const apiClient: StreamingApiClient = createApiClient();
export const request: RequestFunction = (path, options) => apiClient.request(path, options);
export const requestStream: RequestStreamFunction = (path, options) => apiClient.requestStream(path, options);
export const requireUserId = (): string => apiClient.requireUserId();
