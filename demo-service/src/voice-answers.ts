/**
 * What the demo's transcription answers. It cannot really listen, so it gives
 * a fixed sentence, unless a test has set the next answer (a text or a failure).
 */

export const DEMO_TRANSCRIPT = 'Olá, este é um ditado de demonstração.';

export type VoiceAnswer = { text: string } | { status: number; detail: string };

export class VoiceAnswers {
  #next: VoiceAnswer | null = null;

  /** The answer for the next upload that passes the checks. */
  setNext(answer: VoiceAnswer): void {
    this.#next = answer;
  }

  take(): VoiceAnswer {
    const answer = this.#next ?? { text: DEMO_TRANSCRIPT };
    this.#next = null;
    return answer;
  }

  reset(): void {
    this.#next = null;
  }
}
