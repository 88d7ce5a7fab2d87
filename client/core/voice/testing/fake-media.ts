// Scriptable stand-ins for the webview's speech recognizer, microphone and
// media recorder: the test fires what the browser would fire.
import type {
  DictationEnvironment,
  RecognitionErrorEventLike,
  RecognitionResultEventLike,
  RecordedDataEventLike,
  Recognizer,
  RecognizerConstructor,
  Recorder,
  RecorderConstructor,
} from '../dictation-environment';

export class FakeRecognizer implements Recognizer {
  lang = '';
  interimResults = false;
  continuous = false;
  declare processLocally?: boolean;
  onstart: (() => void) | null = null;
  onresult: ((event: RecognitionResultEventLike) => void) | null = null;
  onerror: ((event: RecognitionErrorEventLike) => void) | null = null;
  onend: (() => void) | null = null;
  started = false;
  stopped = false;
  aborted = false;

  start(): void {
    this.started = true;
  }
  stop(): void {
    this.stopped = true;
  }
  abort(): void {
    this.aborted = true;
  }

  confirmStart(): void {
    this.onstart?.();
  }
  /** One result per text, each with that text as its first alternative. */
  hear(...texts: string[]): void {
    this.onresult?.({ results: texts.map((transcript) => [{ transcript }]) });
  }
  end(): void {
    this.onend?.();
  }
  fail(code: string): void {
    this.onerror?.({ error: code });
  }
}

export interface FakeRecognition {
  Recognizer: RecognizerConstructor;
  instances: FakeRecognizer[];
  last(): FakeRecognizer;
}

/** A recognizer class; with `onDevice`, it can run on the device and answers availability with it. */
export function createFakeRecognition(onDevice?: string): FakeRecognition {
  const instances: FakeRecognizer[] = [];
  class Recognizer extends FakeRecognizer {
    constructor() {
      super();
      if (onDevice !== undefined) this.processLocally = false;
      instances.push(this);
    }
  }
  if (onDevice !== undefined) Object.assign(Recognizer, { available: async () => onDevice });
  return {
    Recognizer,
    instances,
    last() {
      const recognizer = instances.at(-1);
      if (!recognizer) throw new Error('no recognizer was created');
      return recognizer;
    },
  };
}

export class FakeTrack {
  stopped = false;
  stop(): void {
    this.stopped = true;
  }
}

export class FakeRecorder implements Recorder {
  state: 'inactive' | 'recording' | 'paused' = 'inactive';
  mimeType: string;
  readonly requestedType: string | undefined;
  timeslice: number | undefined;
  ondataavailable: ((event: RecordedDataEventLike) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  onstop: (() => void) | null = null;

  constructor(options?: { mimeType?: string }) {
    this.requestedType = options?.mimeType;
    // Like the webview: the format is not named until data flows.
    this.mimeType = '';
  }

  start(timeslice?: number): void {
    this.state = 'recording';
    this.timeslice = timeslice;
  }
  /** Ends the recording; the stop event follows, as in a browser, a moment later. */
  stop(): void {
    if (this.state === 'inactive') return;
    this.state = 'inactive';
    queueMicrotask(() => this.onstop?.());
  }

  /** A slice of recorded data of `bytes` bytes. */
  emit(bytes: number, type = this.requestedType ?? 'audio/mp4'): void {
    this.mimeType ||= type;
    this.ondataavailable?.({ data: new Blob([new Uint8Array(bytes)], { type }) });
  }
  /** The recorder breaks: an error event, then it stops. */
  breakDown(): void {
    this.onerror?.(new Event('error'));
    this.stop();
  }
}

export interface FakeMedia {
  getUserMedia: (constraints: MediaStreamConstraints) => Promise<MediaStream>;
  MediaRecorder: RecorderConstructor;
  recorders: FakeRecorder[];
  tracks: FakeTrack[];
  requests: MediaStreamConstraints[];
  last(): FakeRecorder;
}

export interface FakeMediaOptions {
  /** The formats the recorder accepts. */
  supported?: readonly string[];
  /** What asking for the microphone fails with. */
  refuse?: Error;
}

export function createFakeMedia({
  supported = ['audio/webm;codecs=opus', 'audio/mp4'],
  refuse,
}: FakeMediaOptions = {}): FakeMedia {
  const recorders: FakeRecorder[] = [];
  const tracks: FakeTrack[] = [];
  const requests: MediaStreamConstraints[] = [];
  class Recorder extends FakeRecorder {
    static isTypeSupported(type: string): boolean {
      return supported.includes(type);
    }
    constructor(_stream: MediaStream, options?: { mimeType?: string }) {
      super(options);
      recorders.push(this);
    }
  }
  return {
    MediaRecorder: Recorder,
    recorders,
    tracks,
    requests,
    async getUserMedia(constraints) {
      requests.push(constraints);
      if (refuse) throw refuse;
      const track = new FakeTrack();
      tracks.push(track);
      return { getTracks: () => [track] } as unknown as MediaStream;
    },
    last() {
      const recorder = recorders.at(-1);
      if (!recorder) throw new Error('no recorder was created');
      return recorder;
    },
  };
}

/** An environment of fakes on the (faked) window timers. */
export function fakeEnvironment(parts: { recognition?: FakeRecognition; media?: FakeMedia }): DictationEnvironment {
  return {
    SpeechRecognition: parts.recognition?.Recognizer,
    getUserMedia: parts.media?.getUserMedia,
    MediaRecorder: parts.media?.MediaRecorder,
    setTimeout: (callback, ms) => window.setTimeout(callback, ms),
    clearTimeout: (handle) => window.clearTimeout(handle),
  };
}
