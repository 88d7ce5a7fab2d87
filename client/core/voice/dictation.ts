// Starting a dictation: one at a time in the whole interface, by the webview's
// recognizer when it has one (and the field has not fallen back to recording),
// else by recording for transcription.
import { type DictationEnvironment } from './dictation-environment';
import { DictationSession, type DictationCallbacks, type Transcribe } from './dictation-session';
import { runRecognition } from './recognition-engine';
import { runRecording } from './recording-engine';

export interface DictationController {
  /** Finishes listening and delivers what was heard. */
  stop(): void;
  /** Drops everything: nothing is delivered. */
  cancel(): void;
}

export interface StartDictationOptions extends DictationCallbacks {
  transcribe: Transcribe;
  /** Set after a failure: the field uses only recording from then on. */
  recordingOnly: boolean;
  /** Firing it cancels the dictation and its transcription request. */
  token: AbortSignal;
  environment: DictationEnvironment;
}

let current: DictationSession | null = null;

export function startDictation({
  transcribe,
  recordingOnly,
  token,
  environment,
  ...callbacks
}: StartDictationOptions): DictationController {
  current?.cancel();
  const session = new DictationSession({
    environment,
    callbacks,
    transcribe,
    token,
    isCurrent: (candidate) => candidate === current,
  });
  current = session;
  session.report({ phase: 'starting' });

  const Recognizer = recordingOnly ? undefined : environment.SpeechRecognition;
  const run = Recognizer ? runRecognition(session, Recognizer) : runRecording(session);
  // An engine that throws unexpectedly ends the dictation with its error instead of leaving it starting.
  run.catch((error: unknown) => session.fail(error instanceof Error ? error : new Error(String(error))));

  return { stop: () => session.stop(), cancel: () => session.cancel() };
}
