// The study engine's settings for the whole service: how long indexing and
// lesson generation take on the service clock, whether an engine is
// configured at all, and the failures tests queue for the next piece of work
// of a kind. Reset brings the defaults back.

import type { SourceError } from './study.ts';

export const DEFAULT_INDEXING_SECONDS = 8;
export const DEFAULT_GENERATION_SECONDS = 6;

/** Work a test can make fail next: a file upload, a URL, a retried source, a lesson generation. */
export const STUDY_WORK_KINDS = ['upload', 'url', 'retry', 'generation'] as const;
export type StudyWorkKind = (typeof STUDY_WORK_KINDS)[number];

export const SIMULATED_FAILURE: SourceError = {
  message: 'Falha simulada do motor de estudo.',
  action: 'Tente de novo.',
};

export class StudyEngine {
  indexingSeconds = DEFAULT_INDEXING_SECONDS;
  generationSeconds = DEFAULT_GENERATION_SECONDS;
  configured = true;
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
    };
  }

  reset(): void {
    this.indexingSeconds = DEFAULT_INDEXING_SECONDS;
    this.generationSeconds = DEFAULT_GENERATION_SECONDS;
    this.configured = true;
    this.#failNext.clear();
  }
}
