// One dictation's bookkeeping, shared by both engines: whether its callbacks
// still count, the single delivery of its text, its timers, and what to undo
// when it ends however it ends.
import type { DictationEnvironment } from './dictation-environment';

export type DictationPhase = 'idle' | 'starting' | 'listening' | 'finishing' | 'transcribing';

export const ON_DEVICE = 'No dispositivo';
export const BROWSER_RECOGNITION = 'Reconhecimento do navegador';
export const TRANSCRIPTION = 'Whisper';
export type EngineLabel = typeof ON_DEVICE | typeof BROWSER_RECOGNITION | typeof TRANSCRIPTION;

export interface DictationState {
  phase: DictationPhase;
  /** Which engine listens: with listening, finishing and transcribing. */
  engine?: EngineLabel;
  /** What was heard so far, while listening or finishing. */
  partial?: string;
}

/** Sends a recording to the service and gives its text. */
export type Transcribe = (audio: Blob, type: string, signal: AbortSignal) => Promise<string>;

export interface DictationCallbacks {
  /** The dictated text, trimmed and not blank; called at most once. */
  onText(text: string): void;
  onState(state: DictationState): void;
  onError(error: Error): void;
}

export const IDLE: DictationState = { phase: 'idle' };

export class DictationSession {
  readonly environment: DictationEnvironment;
  readonly #callbacks: DictationCallbacks;
  readonly #isCurrent: (session: DictationSession) => boolean;
  readonly #transcribe: Transcribe;
  readonly #token: AbortSignal;
  /** Aborts this dictation's own request when it ends, even if the caller's token never fires. */
  readonly #requests = new AbortController();
  readonly #timers = new Set<number>();
  readonly #undo: Array<() => void> = [];
  #stop: (() => void) | null = null;
  #over = false;
  #delivered = false;

  constructor(options: {
    environment: DictationEnvironment;
    callbacks: DictationCallbacks;
    transcribe: Transcribe;
    token: AbortSignal;
    isCurrent: (session: DictationSession) => boolean;
  }) {
    this.environment = options.environment;
    this.#callbacks = options.callbacks;
    this.#transcribe = options.transcribe;
    this.#token = options.token;
    this.#isCurrent = options.isCurrent;
    const onTokenFired = () => this.cancel();
    this.#token.addEventListener('abort', onTokenFired);
    this.#undo.push(() => this.#token.removeEventListener('abort', onTokenFired));
  }

  /** False once the dictation ended, was cancelled, its token fired or another one became current. */
  get live(): boolean {
    return !this.#over && !this.#token.aborted && this.#isCurrent(this);
  }

  report(state: DictationState): void {
    if (this.live) this.#callbacks.onState(state);
  }

  /** Hands the text to the field, once per dictation, when it is not blank. */
  deliver(text: string): void {
    if (!this.live || this.#delivered) return;
    this.#delivered = true;
    const trimmed = text.trim();
    if (trimmed !== '') this.#callbacks.onText(trimmed);
  }

  finish(text: string): void {
    if (!this.live) return;
    this.deliver(text);
    this.#end();
    this.#callbacks.onState(IDLE);
  }

  fail(error: Error): void {
    if (!this.live) return;
    this.#end();
    this.#callbacks.onError(error);
  }

  /** Ends without delivering anything; reports idle once. */
  cancel(): void {
    if (this.#over) return;
    this.#end();
    this.#callbacks.onState(IDLE);
  }

  /** Finishes listening and delivers what was heard (the engine decides how). */
  stop(): void {
    if (this.live) this.#stop?.();
  }

  /** The engine's way to finish listening, for `stop`. */
  onStop(stop: () => void): void {
    this.#stop = stop;
  }

  /** Runs when the dictation ends, however it ends. */
  onEnd(undo: () => void): void {
    this.#undo.push(undo);
  }

  after(ms: number, callback: () => void): number {
    const handle = this.environment.setTimeout(() => {
      this.#timers.delete(handle);
      callback();
    }, ms);
    this.#timers.add(handle);
    return handle;
  }

  clear(handle: number | undefined): void {
    if (handle === undefined) return;
    this.environment.clearTimeout(handle);
    this.#timers.delete(handle);
  }

  transcribe(audio: Blob, type: string): Promise<string> {
    return this.#transcribe(audio, type, this.#requests.signal);
  }

  #end(): void {
    this.#over = true;
    for (const handle of this.#timers) this.environment.clearTimeout(handle);
    this.#timers.clear();
    this.#requests.abort();
    for (const undo of this.#undo.splice(0).reverse()) undo();
  }
}
