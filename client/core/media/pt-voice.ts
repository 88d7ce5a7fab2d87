// The speech synthesis voice for reading text aloud. Everything the user reads
// is Portuguese, so synthesis counts as available only with a voice whose
// language starts with "pt"; the engine's English voices would mangle it. The
// voice list may still be loading when asked, so an empty list is waited for
// once, until `voiceschanged` or a short bound.
import { globalTimers, type Timers } from '../api';

/** How long an empty voice list is waited for. */
export const VOICES_WAIT_MS = 1_500;

/** What is read of `speechSynthesis`. */
export type SpeechVoicesSource = Pick<SpeechSynthesis, 'getVoices' | 'addEventListener' | 'removeEventListener'>;

export interface PtVoiceOptions {
  /** Default `window.speechSynthesis`; absent where the platform has none. */
  speech?: SpeechVoicesSource | null;
  timeoutMs?: number;
  timers?: Timers;
}

/** A Brazilian voice first, else any Portuguese one ("pt", "pt-PT", "pt_BR"…), else null. */
export function ptVoiceAmong(voices: readonly SpeechSynthesisVoice[]): SpeechSynthesisVoice | null {
  const subtags = (voice: SpeechSynthesisVoice) => voice.lang.toLowerCase().split(/[-_]/);
  const portuguese = voices.filter((voice) => subtags(voice)[0] === 'pt');
  return portuguese.find((voice) => subtags(voice)[1] === 'br') ?? portuguese[0] ?? null;
}

/** The voice to read Portuguese with, or null when speech synthesis is not available for it. */
export async function ptVoice({
  speech = typeof window === 'undefined' ? null : (window.speechSynthesis ?? null),
  timeoutMs = VOICES_WAIT_MS,
  timers = globalTimers,
}: PtVoiceOptions = {}): Promise<SpeechSynthesisVoice | null> {
  if (!speech) return null;
  if (speech.getVoices().length === 0) {
    await new Promise<void>((resolve) => {
      const done = () => {
        timers.clearTimeout(timer);
        speech.removeEventListener('voiceschanged', done);
        resolve();
      };
      const timer = timers.setTimeout(done, timeoutMs);
      speech.addEventListener('voiceschanged', done);
    });
  }
  return ptVoiceAmong(speech.getVoices());
}
