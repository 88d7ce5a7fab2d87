// The study engine's settings for the whole service: how long indexing and
// lesson generation take on the service clock, whether an engine is
// configured at all, whether it has a voice for narrations, and the failures tests queue for the next piece of work
// of a kind. Reset brings the defaults back.

import type { SourceError } from './study.ts';

export const DEFAULT_INDEXING_SECONDS = 8;
export const DEFAULT_GENERATION_SECONDS = 8;
export const DEFAULT_NARRATION_SECONDS = 6;

/** Work a test can make fail next: a file upload, a URL, a retried source, a lesson generation, a narration. */
export const STUDY_WORK_KINDS = ['upload', 'url', 'retry', 'generation', 'narration'] as const;
export type StudyWorkKind = (typeof STUDY_WORK_KINDS)[number];

export const SIMULATED_FAILURE: SourceError = {
  message: 'Falha simulada do motor de estudo.',
  action: 'Tente de novo.',
};

export class StudyEngine {
  indexingSeconds = DEFAULT_INDEXING_SECONDS;
  generationSeconds = DEFAULT_GENERATION_SECONDS;
  configured = true;
  narrationSeconds = DEFAULT_NARRATION_SECONDS;
  /** False: the service offers no voice, and preparing a narration is refused. */
  narrationEnabled = true;
  #failNext = new Map<StudyWorkKind, SourceError[]>();

  failNext(kind: StudyWorkKind, failure: SourceError): void {
    const queued = this.#failNext.get(kind) ?? [];
    queued.push(failure);
    this.#failNext.set(kind, queued);
  }

  /** The failure queued for the next work of this kind, used up; null when none is. */
  takeFailure(kind: StudyWorkKind): SourceError | null {
    return this.#failNext.get(kind)?.shift() ?? null;
  }

  get settings() {
    return {
      indexing_seconds: this.indexingSeconds,
      generation_seconds: this.generationSeconds,
      configured: this.configured,
      narration_seconds: this.narrationSeconds,
      narration_enabled: this.narrationEnabled,
    };
  }

  reset(): void {
    this.indexingSeconds = DEFAULT_INDEXING_SECONDS;
    this.generationSeconds = DEFAULT_GENERATION_SECONDS;
    this.configured = true;
    this.narrationSeconds = DEFAULT_NARRATION_SECONDS;
    this.narrationEnabled = true;
    this.#failNext.clear();
  }
}
