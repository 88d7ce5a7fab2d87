// Lesson narration: a spoken script in parts ("Introdução", one part per
// heading of the lesson, "Recapitulação") and one WAV file per part. The
// preparation runs on the service clock like a generation (QUEUED →
// SCRIPTING → SYNTHESIZING → READY); the audio itself is made when a part is
// first asked for, with espeak-ng's Brazilian voice, or as a short tone where
// no synthesis should run (test mode).

import { execFile } from 'node:child_process';
import type { StudyLesson } from './study.ts';
import { wavOf } from './wav.ts';

export type NarrationStatus = 'QUEUED' | 'SCRIPTING' | 'SYNTHESIZING' | 'READY' | 'ERROR';

export interface Chapter {
  title: string;
  text: string;
}

/** A narration as the service keeps it; `narrationView` is what it answers. */
export interface StudyNarration {
  operation_id: string;
  lesson_id: string;
  created_at: string;
  ready_at: string;
  chapters: Chapter[];
  failure: { message: string } | null;
}

export const NARRATION_SECONDS = 6;
export const NARRATION_POLL_SECONDS = 2;

// Share of the preparation each stage ends at; synthesis fills the rest part by part.
const QUEUED_UNTIL = 0.1;
const SCRIPTING_UNTIL = 0.35;

/** TeX and markdown marks turned into words a voice can read. */
export function speakable(line: string): string {
  return line
    .replace(/\\(?:operatorname|text|mathrm)\{([^}]*)\}/g, '$1')
    .replace(/\\frac\{([^}]*)\}\{([^}]*)\}/g, '$1 sobre $2')
    .replace(/\\log_\{?(\w+)\}?/g, 'log na base $1 de ')
    .replace(/\\sqrt\{([^}]*)\}/g, 'raiz de $1')
    .replace(/\^\{?(-?\w+)\}?/g, ' elevado a $1')
    .replace(/\\(?:iff|Leftrightarrow)/g, ' se e somente se ')
    .replace(/\\neq/g, ' diferente de ')
    .replace(/\\approx/g, ' aproximadamente ')
    .replace(/\\pi/g, ' pi ')
    .replace(/\\theta/g, ' teta ')
    .replace(/\\qquad|\\quad|\\,/g, ', ')
    .replace(/\\[a-zA-Z]+/g, ' ')
    .replace(/[$*_{}\\#]/g, '')
    .replace(/^\s*(?:[-•]|\d+\.)\s+/, '')
    .replace(/\s+/g, ' ')
    .trim();
}

/** The spoken script of a lesson: an introduction, one part per heading, a recap naming the headings. */
export function narrationScript(lesson: Pick<StudyLesson, 'title' | 'content_md'>): Chapter[] {
  const sections: Chapter[] = [];
  const intro: string[] = [];
  for (const raw of lesson.content_md.split('\n')) {
    const heading = /^#{1,6}\s+(.*)$/.exec(raw);
    if (heading) {
      sections.push({ title: speakable(heading[1]!), text: '' });
      continue;
    }
    const text = speakable(raw);
    if (text === '') continue;
    const current = sections.at(-1);
    if (current) current.text = current.text === '' ? text : `${current.text} ${text}`;
    else intro.push(text);
  }
  const named = sections.filter((section) => section.title !== '');
  const introText = [`Olá! Nesta aula vamos estudar ${speakable(lesson.title)}.`, ...intro].join(' ');
  const parts = named.map((section) => ({
    title: section.title,
    text: section.text === '' ? section.title : `${section.title}. ${section.text}`,
  }));
  const recap =
    named.length === 0
      ? 'Para fechar: releia a lição e responda às questões.'
      : `Para recapitular: vimos ${named.map((section) => section.title).join('; ')}. Agora é com você: responda às questões.`;
  return [{ title: 'Introdução', text: introText }, ...parts, { title: 'Recapitulação', text: recap }];
}

/** The narration as the client reads it, its status and progress read from the clock. */
export function narrationView(narration: StudyNarration | undefined, now: Date, enabled: boolean) {
  if (!narration) {
    return { operation_id: null, status: null, enabled, chapters: [], completed_parts: 0, total_parts: 0, error: null };
  }
  const total = narration.chapters.length;
  const start = Date.parse(narration.created_at);
  const span = Math.max(1, Date.parse(narration.ready_at) - start);
  const share = (now.getTime() - start) / span;
  let status: NarrationStatus;
  let completed = 0;
  if (share >= 1) {
    status = narration.failure ? 'ERROR' : 'READY';
    completed = narration.failure ? 0 : total;
  } else if (share < QUEUED_UNTIL) status = 'QUEUED';
  else if (share < SCRIPTING_UNTIL) status = 'SCRIPTING';
  else {
    status = 'SYNTHESIZING';
    completed = Math.min(total - 1, Math.floor(((share - SCRIPTING_UNTIL) / (1 - SCRIPTING_UNTIL)) * total));
  }
  const ready = status === 'READY';
  return {
    operation_id: narration.operation_id,
    status,
    enabled,
    // The script is shown once it is written; the parts' count from the start.
    chapters: status === 'QUEUED' || status === 'SCRIPTING' ? [] : narration.chapters,
    completed_parts: completed,
    total_parts: total,
    poll_after_seconds: ready || status === 'ERROR' ? null : NARRATION_POLL_SECONDS,
    error: status === 'ERROR' ? narration.failure : null,
  };
}

export const isPreparing = (narration: StudyNarration, now: Date) => Date.parse(narration.ready_at) > now.getTime();

/** A quiet tone of `seconds`, its pitch rising with the part, so two parts never sound (or weigh) the same. */
export function toneWav(part: number, seconds = 1.5, rate = 8000): Buffer {
  const samples = new Int16Array(Math.round(seconds * rate));
  const hz = 330 + 55 * part;
  for (let i = 0; i < samples.length; i++) samples[i] = Math.round(3000 * Math.sin((2 * Math.PI * hz * i) / rate));
  return wavOf(samples, rate);
}

export const SYNTHESIS_FAILED = 'Não foi possível sintetizar a voz desta parte.';
const SYNTHESIS_TIMEOUT_MS = 60_000;

/**
 * The text spoken by espeak-ng's Brazilian voice, as WAV. The text goes on
 * standard input and the program is run directly, never through a shell, so
 * nothing in a lesson can become a command.
 */
export function speakWav(text: string): Promise<Buffer> {
  return new Promise((resolve, reject) => {
    const child = execFile(
      'espeak-ng',
      ['-v', 'pt-br', '-s', '165', '--stdout'],
      { encoding: 'buffer', maxBuffer: 64 * 1024 * 1024, timeout: SYNTHESIS_TIMEOUT_MS, shell: false },
      (error, stdout) => {
        if (error || stdout.length < 44) reject(new Error(SYNTHESIS_FAILED, { cause: error }));
        else resolve(stdout);
      },
    );
    child.stdin?.on('error', () => undefined);
    child.stdin?.end(text, 'utf8');
  });
}

export type Synthesize = (text: string, part: number) => Promise<Buffer>;

/** Made audio by "operation/part", shared by every account (the script of an operation never changes). */
export class NarrationAudio {
  #made = new Map<string, Promise<Buffer>>();
  readonly #synthesize: Synthesize;

  constructor(synthesize: Synthesize) {
    this.#synthesize = synthesize;
  }

  audioOf(operationId: string, part: number, text: string): Promise<Buffer> {
    const key = `${operationId}/${part}`;
    let made = this.#made.get(key);
    if (!made) {
      made = this.#synthesize(text, part);
      this.#made.set(key, made);
      // A failed synthesis is tried again on the next request.
      made.catch(() => this.#made.delete(key));
    }
    return made;
  }

  clear(): void {
    this.#made.clear();
  }
}
