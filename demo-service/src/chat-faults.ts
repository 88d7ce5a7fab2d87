// How a test makes the next assistant Runs misbehave. Each field is optional;
// the set lasts until cleared (or the service is reset).
export interface ChatFaults {
  /** End the stream (cleanly) after this many events. */
  cutAfter?: number;
  /** Destroy the socket after this many events, as a dropped connection. */
  dropAfter?: number;
  /** Leave out RUN_FINISHED. */
  noFinish?: boolean;
  /** Send RUN_ERROR with this message (and status) after RUN_STARTED. */
  runError?: { message?: string; status?: number };
  /** Answer the Run itself with this status and detail, before any event. */
  refuse?: { status: number; detail?: unknown };
  /** Put a line that is not JSON before the first text event. */
  malformed?: boolean;
  /** Frame the events with CRLF line ends. */
  crlf?: boolean;
  /** Write every frame in two chunks, cut inside its first multi-byte character. */
  splitChar?: boolean;
  /** Milliseconds between events (default 20: about 50 tokens a second). */
  delayMs?: number;
  /** Once the script is sent, keep the stream open without finishing it. */
  holdOpen?: boolean;
  /** Wait this long before RUN_STARTED. */
  startDelayMs?: number;
  /** Lengthen the reply to about this many text events (timing a long stream). */
  longReplyTokens?: number;
}

export const DEFAULT_EVENT_DELAY_MS = 20;

export class ChatFaultsHolder {
  current: ChatFaults = {};
  /** Refuses the next Brightspace session, with this detail. */
  brightspaceRejection: string | null = null;
  /** What else a reset clears (the platform sessions). */
  readonly onClear: (() => void)[] = [];
  clear(): void {
    this.current = {};
    this.brightspaceRejection = null;
    for (const clear of this.onClear) clear();
  }
}
