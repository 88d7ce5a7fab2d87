// A voice field's dictation: its phase, error and fallback to recording, and
// the rules that make late or outdated results harmless.
import { createContext, useCallback, useContext, useEffect, useRef, useState, type RefObject } from 'react';
import { NATIVE_PAUSE } from '../base';
import { startDictation, type DictationController } from './dictation';
import { browserEnvironment, type DictationEnvironment } from './dictation-environment';
import { IDLE, type DictationState, type Transcribe } from './dictation-session';
import { insertDictation } from './voice-insert';
import { transcribeVoice } from './voice-api';

/** What a voice field dictates with; tests provide fakes, the app the webview's own pieces. */
export interface VoiceServices {
  environment: () => DictationEnvironment;
  transcribe: Transcribe;
}

export const VoiceServicesContext = createContext<VoiceServices>({
  environment: browserEnvironment,
  transcribe: transcribeVoice,
});

/** The field element a dictation reads its text and selection from. */
export type TextElement = HTMLTextAreaElement | HTMLInputElement;

export interface UseDictationOptions {
  element: RefObject<TextElement | null>;
  value: string;
  /** Receives the field's text with the dictated words inserted. */
  onInsert: (value: string) => void;
  disabled: boolean;
}

export interface Dictation {
  state: DictationState;
  error: string | null;
  recordingOnly: boolean;
  /** Starts a dictation, or stops listening when one listens. */
  press: () => void;
  cancel: () => void;
}

interface Remembered {
  value: string;
  start: number;
  end: number;
}

export function useDictation({ element, value, onInsert, disabled }: UseDictationOptions): Dictation {
  const services = useContext(VoiceServicesContext);
  const [state, setState] = useState<DictationState>(IDLE);
  const [error, setError] = useState<string | null>(null);
  const [recordingOnly, setRecordingOnly] = useState(false);

  const generation = useRef(0);
  const controller = useRef<DictationController | null>(null);
  const token = useRef<AbortController | null>(null);
  const mounted = useRef(true);
  const remembered = useRef<Remembered>({ value: '', start: 0, end: 0 });
  // The newest props, for callbacks that arrive long after the render that started them.
  const latest = useRef({ value, onInsert, recordingOnly });
  useEffect(() => {
    latest.current = { value, onInsert, recordingOnly };
  });

  const active = state.phase !== 'idle';

  const cancel = useCallback(() => {
    generation.current += 1;
    token.current?.abort();
    token.current = null;
    const running = controller.current;
    controller.current = null;
    running?.cancel();
    if (mounted.current) setState(IDLE);
  }, []);

  const insert = useCallback(
    (text: string) => {
      const { value: now, onInsert: deliver } = latest.current;
      const at = remembered.current;
      // The user may have typed meanwhile: then the words go at the end.
      const [start, end] = now === at.value ? [at.start, at.end] : [now.length, now.length];
      const inserted = insertDictation(now, text, start, end);
      if (!inserted) return;
      deliver(inserted.value);
      requestAnimationFrame(() => {
        const field = element.current;
        if (!mounted.current || !field) return;
        field.focus();
        field.setSelectionRange(inserted.cursor, inserted.cursor);
      });
    },
    [element],
  );

  const start = useCallback(() => {
    generation.current += 1;
    const mine = generation.current;
    const cancelToken = new AbortController();
    token.current = cancelToken;
    const field = element.current;
    const text = latest.current.value;
    remembered.current = {
      value: text,
      start: field?.selectionStart ?? text.length,
      end: field?.selectionEnd ?? text.length,
    };
    setError(null);
    setState({ phase: 'starting' });

    const current = () => mounted.current && generation.current === mine;
    let ended = false;
    const started = startDictation({
      environment: services.environment(),
      transcribe: services.transcribe,
      recordingOnly: latest.current.recordingOnly,
      token: cancelToken.signal,
      onText: (dictated) => {
        if (current()) insert(dictated);
      },
      onState: (next) => {
        if (!current()) return;
        setState(next);
        if (next.phase !== 'idle') return;
        ended = true;
        controller.current = null;
      },
      onError: (failure) => {
        if (!current()) return;
        ended = true;
        controller.current = null;
        setError(failure.message);
        setRecordingOnly(true);
        setState(IDLE);
      },
    });
    // A controller that comes back for an outdated start is dropped at once.
    if (!current()) started.cancel();
    else if (!ended) controller.current = started;
  }, [element, insert, services]);

  const press = useCallback(() => {
    if (state.phase === 'listening') controller.current?.stop();
    else if (state.phase === 'idle' && !disabled) start();
  }, [disabled, start, state.phase]);

  // Disabling the field cancels its dictation.
  useEffect(() => {
    if (disabled && active) cancel();
  }, [active, cancel, disabled]);

  // So do the app pausing and the window being hidden, while a dictation runs.
  useEffect(() => {
    if (!active) return;
    const onHidden = () => {
      if (document.hidden) cancel();
    };
    window.addEventListener(NATIVE_PAUSE, cancel);
    document.addEventListener('visibilitychange', onHidden);
    return () => {
      window.removeEventListener(NATIVE_PAUSE, cancel);
      document.removeEventListener('visibilitychange', onHidden);
    };
  }, [active, cancel]);

  // And so does removing the field.
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      cancel();
    };
  }, [cancel]);

  return { state, error, recordingOnly, press, cancel };
}
