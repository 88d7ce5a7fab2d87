// The browser pieces a dictation uses, behind small interfaces so that tests
// hand in fakes and the engines never read globals themselves.

/** One result of a recognizer: its alternatives, best first. */
export interface RecognitionResultLike {
  readonly length: number;
  readonly [index: number]: { readonly transcript: string } | undefined;
}

export interface RecognitionResultEventLike {
  readonly results: { readonly length: number; readonly [index: number]: RecognitionResultLike | undefined };
}

export interface RecognitionErrorEventLike {
  readonly error: string;
}

/** The part of a webview speech recognizer the recognition engine drives. */
export interface Recognizer {
  lang: string;
  interimResults: boolean;
  continuous: boolean;
  /** Present when the recognizer can run on the device. */
  processLocally?: boolean;
  onstart: (() => void) | null;
  onresult: ((event: RecognitionResultEventLike) => void) | null;
  onerror: ((event: RecognitionErrorEventLike) => void) | null;
  onend: (() => void) | null;
  start(): void;
  stop(): void;
  abort(): void;
}

export interface RecognizerConstructor {
  new (): Recognizer;
  /** Whether a language can be recognised (on the device when `processLocally`): "available", "downloadable", … */
  available?(options: { langs: string[]; processLocally: boolean }): Promise<string>;
}

export interface RecordedDataEventLike {
  readonly data: Blob;
}

/** The part of a media recorder the recording engine drives. */
export interface Recorder {
  readonly state: 'inactive' | 'recording' | 'paused';
  /** The recording's format; empty in some webviews until data flows. */
  readonly mimeType: string;
  ondataavailable: ((event: RecordedDataEventLike) => void) | null;
  onerror: ((event: Event) => void) | null;
  onstop: (() => void) | null;
  start(timeslice?: number): void;
  stop(): void;
}

export interface RecorderConstructor {
  new (stream: MediaStream, options?: { mimeType?: string }): Recorder;
  isTypeSupported(type: string): boolean;
}

export interface DictationEnvironment {
  /** The webview's speech recognizer; absent where it offers none. */
  SpeechRecognition?: RecognizerConstructor;
  getUserMedia?: (constraints: MediaStreamConstraints) => Promise<MediaStream>;
  MediaRecorder?: RecorderConstructor;
  setTimeout(callback: () => void, ms: number): number;
  clearTimeout(handle: number): void;
}

interface SpeechGlobals {
  SpeechRecognition?: RecognizerConstructor;
  webkitSpeechRecognition?: RecognizerConstructor;
  MediaRecorder?: RecorderConstructor;
}

/** The running webview's pieces, read when a dictation starts. */
export function browserEnvironment(): DictationEnvironment {
  const globals = window as unknown as SpeechGlobals;
  const media = typeof navigator === 'undefined' ? undefined : navigator.mediaDevices;
  return {
    SpeechRecognition: globals.SpeechRecognition ?? globals.webkitSpeechRecognition,
    getUserMedia:
      typeof media?.getUserMedia === 'function' ? (constraints) => media.getUserMedia(constraints) : undefined,
    MediaRecorder: globals.MediaRecorder,
    setTimeout: (callback, ms) => window.setTimeout(callback, ms),
    clearTimeout: (handle) => window.clearTimeout(handle),
  };
}
