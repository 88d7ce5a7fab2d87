// Dictation by recording the microphone and sending the recording to the
// service for transcription.
import { errorMessage } from '../base';
import {
  DictationError,
  MICROPHONE_BUSY_MESSAGE,
  NO_MICROPHONE_MESSAGE,
  NO_RECORDING_MESSAGE,
  RECORDING_FAILED_MESSAGE,
} from './dictation-errors';
import type { Recorder } from './dictation-environment';
import { TRANSCRIPTION, type DictationSession } from './dictation-session';

/** First supported wins; the webview records only MP4 audio. */
export const PREFERRED_FORMATS = ['audio/webm;codecs=opus', 'audio/mp4', 'audio/ogg;codecs=opus'] as const;
/** A recording stops by itself once its data exceed this size. */
export const RECORDING_MAX_BYTES = 12 * 1024 * 1024;
/** Listening stops by itself after this time. */
export const RECORDING_LIMIT_MS = 119_000;
/** Recorded data arrive in slices of this length. */
export const RECORDING_SLICE_MS = 1000;
/** What the webview's recorder produces when it names no format. */
const FALLBACK_FORMAT = 'audio/mp4';

const REFUSALS = new Set(['NotAllowedError', 'SecurityError', 'PermissionDeniedError']);
// No capture device: WebKitGTK reports an unsatisfiable constraint, Chromium a missing device.
const NO_DEVICE = new Set(['NotFoundError', 'DevicesNotFoundError', 'OverconstrainedError']);

// Media errors are DOMExceptions, which some engines do not make Errors.
const fieldOf = (error: unknown, key: 'name' | 'message'): string | undefined => {
  const value: unknown =
    typeof error === 'object' && error !== null ? (error as Record<string, unknown>)[key] : undefined;
  return typeof value === 'string' ? value : undefined;
};

function microphoneError(error: unknown): Error {
  const name = fieldOf(error, 'name') ?? '';
  if (REFUSALS.has(name)) return new DictationError('permission');
  if (NO_DEVICE.has(name)) return new Error(NO_MICROPHONE_MESSAGE);
  if (name === 'NotReadableError') return new Error(MICROPHONE_BUSY_MESSAGE);
  return new Error(fieldOf(error, 'message') || errorMessage(error));
}

/**
 * The type the upload carries: the chosen format, else the recorder's own (known
 * once data flowed), else the type of the recorded data, else MP4.
 */
function uploadType(chosen: string | undefined, recorder: Recorder, chunks: Blob[]): string {
  return chosen || recorder.mimeType || chunks[0]?.type || FALLBACK_FORMAT;
}

export async function runRecording(session: DictationSession): Promise<void> {
  const { getUserMedia, MediaRecorder } = session.environment;
  if (!getUserMedia || !MediaRecorder) {
    session.fail(new Error(NO_RECORDING_MESSAGE));
    return;
  }

  let stream: MediaStream;
  try {
    stream = await getUserMedia({ audio: true });
  } catch (error) {
    session.fail(microphoneError(error));
    return;
  }
  const release = () => stream.getTracks().forEach((track) => track.stop());
  if (!session.live) {
    release();
    return;
  }
  session.onEnd(release);

  const chosen = PREFERRED_FORMATS.find((format) => MediaRecorder.isTypeSupported(format));
  let recorder: Recorder;
  try {
    recorder = new MediaRecorder(stream, chosen ? { mimeType: chosen } : undefined);
  } catch {
    session.fail(new Error(RECORDING_FAILED_MESSAGE));
    return;
  }

  const chunks: Blob[] = [];
  let collected = 0;
  let stopping = false;
  let failed = false;
  const endRecording = () => {
    if (recorder.state !== 'inactive') recorder.stop();
  };

  // However the dictation ends, the recorder is silenced first and then stopped.
  session.onEnd(() => {
    recorder.ondataavailable = recorder.onerror = recorder.onstop = null;
    endRecording();
  });

  const stop = () => {
    if (stopping) return;
    stopping = true;
    session.report({ phase: 'transcribing', engine: TRANSCRIPTION });
    session.clear(limitTimer);
    endRecording();
    release();
  };
  session.onStop(stop);
  const limitTimer = session.after(RECORDING_LIMIT_MS, stop);

  recorder.ondataavailable = ({ data }) => {
    if (data.size === 0) return;
    chunks.push(data);
    collected += data.size;
    if (collected > RECORDING_MAX_BYTES) stop();
  };
  recorder.onerror = () => {
    failed = true;
    endRecording();
    release();
    session.fail(new Error(RECORDING_FAILED_MESSAGE));
  };
  recorder.onstop = () => {
    release();
    // A failed recording is never sent, and an empty one has nothing to send.
    if (failed || !session.live) return;
    if (chunks.length === 0) {
      session.finish('');
      return;
    }
    const type = uploadType(chosen, recorder, chunks);
    session.report({ phase: 'transcribing', engine: TRANSCRIPTION });
    session.transcribe(new Blob(chunks, { type }), type).then(
      (text) => session.finish(text),
      (error: unknown) => session.fail(error instanceof Error ? error : new Error(String(error))),
    );
  };

  try {
    recorder.start(RECORDING_SLICE_MS);
  } catch {
    failed = true;
    session.fail(new Error(RECORDING_FAILED_MESSAGE));
    return;
  }
  session.report({ phase: 'listening', engine: TRANSCRIPTION });
}
