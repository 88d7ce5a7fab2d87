// One Run: the POST, its event stream, and how it ended. Events are handed
// over in batches, at most once per frame, so a reply streaming at 50 tokens a
// second draws once per frame however the chunks arrive.
import { ApiError, detailText, type RequestStreamFunction } from '../../core/api';
import { runEventsOf, type RunEvent } from './run-events';

export const SESSION_EXPIRED_TEXT = 'Sua sessão expirou. Entre novamente.';
export const sendFailedText = (status: number) => `Não foi possível enviar a mensagem (HTTP ${status}).`;

export type RunOutcome =
  | { kind: 'ended' }
  /** The stream closed without RUN_FINISHED or RUN_ERROR. */
  | { kind: 'incomplete' }
  | { kind: 'aborted' }
  | { kind: 'failed'; message: string };

export interface RunBody {
  threadId: string;
  runId: string;
  state: Record<string, never>;
  messages: { id: string; role: 'user'; content: string }[];
  tools: [];
  context: [];
  forwardedProps: Record<string, never>;
}

export interface FrameScheduler {
  request(callback: () => void): number;
  cancel(handle: number): void;
}

/** A hidden window draws no frames: its events are still applied this often. */
export const HIDDEN_FRAME_MS = 250;

/** The next animation frame, or HIDDEN_FRAME_MS when frames do not come (a hidden or minimised window). */
export const animationFrames: FrameScheduler = (() => {
  const fallbacks = new Map<number, ReturnType<typeof setTimeout>>();
  const cancel = (handle: number) => {
    cancelAnimationFrame(handle);
    clearTimeout(fallbacks.get(handle));
    fallbacks.delete(handle);
  };
  return {
    request(callback) {
      let called = false;
      const once = () => {
        if (called) return;
        called = true;
        cancel(handle);
        callback();
      };
      const handle = requestAnimationFrame(once);
      fallbacks.set(handle, setTimeout(once, HIDDEN_FRAME_MS));
      return handle;
    },
    cancel,
  };
})();

export interface RunOptions {
  path: string;
  body: RunBody;
  signal: AbortSignal;
  requestStream: RequestStreamFunction;
  /** Receives the events that arrived since the last call, in order; returns true once the Run ended. */
  apply(events: RunEvent[]): boolean;
  frames?: FrameScheduler;
}

/** The message of a Run that failed before its stream. */
export function runFailureText(error: unknown): string {
  if (error instanceof ApiError) {
    // The request path already raised the sign-out for a 401.
    if (error.status === 401) return SESSION_EXPIRED_TEXT;
    if (error.status >= 400 && error.status !== 499) return detailText(error.detail) ?? sendFailedText(error.status);
    return error.message;
  }
  return error instanceof Error && error.message !== '' ? error.message : sendFailedText(0);
}

export async function runStream({
  path,
  body,
  signal,
  requestStream,
  apply,
  frames = animationFrames,
}: RunOptions): Promise<RunOutcome> {
  let pending: RunEvent[] = [];
  let frame: number | null = null;
  let ended = false;
  const flush = () => {
    if (frame !== null) frames.cancel(frame);
    frame = null;
    if (pending.length === 0) return;
    const batch = pending;
    pending = [];
    if (apply(batch)) ended = true;
  };
  try {
    const answer = await requestStream(path, { method: 'POST', body: JSON.stringify(body), signal });
    for await (const event of answer.events) {
      const events = runEventsOf(event.data);
      if (events.length === 0) continue;
      pending.push(...events);
      frame ??= frames.request(flush);
    }
    flush();
    if (signal.aborted) return { kind: 'aborted' };
    return ended ? { kind: 'ended' } : { kind: 'incomplete' };
  } catch (error) {
    flush();
    if (signal.aborted) return { kind: 'aborted' };
    return { kind: 'failed', message: runFailureText(error) };
  }
}
