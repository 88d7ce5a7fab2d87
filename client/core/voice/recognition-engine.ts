// Dictation through the webview's own speech recognizer.
import { DictationError } from './dictation-errors';
import type { RecognitionResultEventLike, RecognizerConstructor } from './dictation-environment';
import { BROWSER_RECOGNITION, ON_DEVICE, type DictationSession, type EngineLabel } from './dictation-session';

export const RECOGNITION_LANGUAGE = 'pt-BR';
/** The recognizer must confirm its start within this time. */
export const RECOGNITION_START_MS = 8000;
/** Listening stops by itself after this time. */
export const RECOGNITION_LIMIT_MS = 120_000;
/** After "stop", the recognizer has this long to deliver its final text. */
export const RECOGNITION_FINAL_MS = 2500;

/** The first alternative of every result, joined by blanks. */
export function heardText(event: RecognitionResultEventLike): string {
  const parts: string[] = [];
  for (let i = 0; i < event.results.length; i++) {
    const transcript = event.results[i]?.[0]?.transcript;
    if (transcript) parts.push(transcript);
  }
  return parts.join(' ');
}

async function onDeviceAvailable(Recognizer: RecognizerConstructor): Promise<boolean> {
  try {
    const answer = await Recognizer.available?.({ langs: [RECOGNITION_LANGUAGE], processLocally: true });
    return answer === 'available';
  } catch {
    return false;
  }
}

export async function runRecognition(session: DictationSession, Recognizer: RecognizerConstructor): Promise<void> {
  const recognizer = new Recognizer();
  recognizer.lang = RECOGNITION_LANGUAGE;
  recognizer.interimResults = true;
  recognizer.continuous = true;

  let engine: EngineLabel = BROWSER_RECOGNITION;
  if ('processLocally' in recognizer && typeof Recognizer.available === 'function') {
    if (await onDeviceAvailable(Recognizer)) {
      recognizer.processLocally = true;
      engine = ON_DEVICE;
    }
  }
  if (!session.live) return;

  let heard = '';
  let phase: 'starting' | 'listening' | 'finishing' = 'starting';
  let limitTimer: number | undefined;

  // However the dictation ends, the recognizer is silenced first and then dropped.
  session.onEnd(() => {
    recognizer.onstart = recognizer.onresult = recognizer.onerror = recognizer.onend = null;
    recognizer.abort();
  });

  const stop = () => {
    if (phase === 'finishing') return;
    phase = 'finishing';
    session.clear(limitTimer);
    session.clear(startTimer);
    session.report({ phase, engine, partial: heard });
    recognizer.stop();
    session.after(RECOGNITION_FINAL_MS, () => session.finish(heard));
  };
  session.onStop(stop);

  const startTimer = session.after(RECOGNITION_START_MS, () => session.fail(new DictationError('timeout')));
  recognizer.onresult = (event) => {
    heard = heardText(event);
    // After "stop" the final words still arrive; the phase stays where it is.
    session.report({ phase: phase === 'finishing' ? 'finishing' : 'listening', engine, partial: heard });
  };
  recognizer.onstart = () => {
    session.clear(startTimer);
    if (phase !== 'starting') return;
    phase = 'listening';
    session.report({ phase, engine, partial: heard });
    limitTimer = session.after(RECOGNITION_LIMIT_MS, stop);
  };
  recognizer.onend = () => session.finish(heard);
  recognizer.onerror = (event) => {
    // What was heard before the error still counts; the end event the abort causes does not.
    session.deliver(heard);
    session.fail(new DictationError(event.error));
  };

  try {
    recognizer.start();
  } catch (error) {
    session.fail(new DictationError(error instanceof Error ? error.name : 'start'));
  }
}
