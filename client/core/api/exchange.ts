// One exchange with the service under a deadline, shared by the request helper
// and the direct requests. It turns what the engine reports in its own words (a
// refused connection, a service that never answers) into an `ApiError` with
// status 0 and a Portuguese message, so no page translates a network failure
// itself. A caller's own abort reaches the caller unchanged.
import { ApiError, NETWORK_FAILURE, NO_ANSWER_STATUS, SERVICE_TIMEOUT } from './api-error';

/** How long a request may take, its answer's body included, unless the caller says otherwise. */
export const REQUEST_TIMEOUT_MS = 30_000;

export interface Timers {
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(id: unknown): void;
}

export const globalTimers: Timers = {
  setTimeout: (callback, ms) => setTimeout(callback, ms),
  clearTimeout: (id) => clearTimeout(id as ReturnType<typeof setTimeout>),
};

export interface ExchangeOptions {
  /** The caller's signal: aborting it aborts the exchange, and its error is passed on as it is. */
  signal?: AbortSignal | null;
  /** Default `REQUEST_TIMEOUT_MS`. */
  timeoutMs?: number;
  timers?: Timers;
}

/**
 * Runs `send` (the fetch and the reading of its answer) with a signal that
 * aborts at the deadline or when the caller aborts. Fails with a status-0
 * `ApiError` at the deadline or when the transport fails (the engine's
 * TypeError); every other error, the caller's abort included, passes on.
 */
export async function exchange<T>(
  send: (signal: AbortSignal) => Promise<T>,
  { signal: callerSignal, timeoutMs = REQUEST_TIMEOUT_MS, timers = globalTimers }: ExchangeOptions = {},
): Promise<T> {
  const controller = new AbortController();
  let timedOut = false;
  let stop!: (error: unknown) => void;
  // Also settles the exchange when `send` does not listen to its signal.
  const stopped = new Promise<never>((_resolve, reject) => (stop = reject));

  const abortByCaller = () => {
    const reason: unknown = callerSignal?.reason ?? new DOMException('The request was aborted.', 'AbortError');
    controller.abort(reason);
    stop(reason);
  };
  if (callerSignal?.aborted) abortByCaller();
  else callerSignal?.addEventListener('abort', abortByCaller, { once: true });
  const timer = timers.setTimeout(() => {
    timedOut = true;
    const error = new ApiError(SERVICE_TIMEOUT, NO_ANSWER_STATUS);
    controller.abort(error);
    stop(error);
  }, timeoutMs);

  try {
    return await Promise.race([send(controller.signal), stopped]);
  } catch (error) {
    if (callerSignal?.aborted) throw error;
    if (timedOut) throw new ApiError(SERVICE_TIMEOUT, NO_ANSWER_STATUS);
    if (error instanceof TypeError) throw new ApiError(NETWORK_FAILURE, NO_ANSWER_STATUS, undefined, { cause: error });
    throw error;
  } finally {
    timers.clearTimeout(timer);
    callerSignal?.removeEventListener('abort', abortByCaller);
  }
}

/** A success answer's JSON; an empty body is "no content", as 204 is. */
export async function jsonBodyOf(response: Response): Promise<unknown> {
  if (response.status === 204) return null;
  const text = await response.text();
  return text.trim() === '' ? null : (JSON.parse(text) as unknown);
}

/** An error answer's `detail` and whether the body was JSON at all. */
export async function errorDetailOf(response: Response): Promise<{ detail: unknown; json: boolean }> {
  let body: unknown;
  try {
    body = JSON.parse(await response.text());
  } catch {
    return { detail: response.statusText, json: false };
  }
  return {
    detail: typeof body === 'object' && body !== null ? (body as { detail?: unknown }).detail : undefined,
    json: true,
  };
}
