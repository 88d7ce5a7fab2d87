// The tutor's jobs registry: every long piece of tutor work (a profile
// consolidation, and later answers to study doubts) is one TeachingJob kept
// in the account's data and read at GET /teaching/jobs/{job}. A job kind
// plugs in with `register`: how long it runs on the service clock and what
// finishing it does to the account's data. Jobs run on no timer: every read
// first settles the jobs whose time has come (`settle`), so a test moves the
// clock and reads the result. Starts are idempotent by their key.

import { randomUUID } from 'node:crypto';
import type { AccountData } from './account-data.ts';

export type TeachingJobStatus = 'RUNNING' | 'READY' | 'ERROR' | 'CANCELLED';

export interface TeachingJob {
  id: string;
  kind: string;
  status: TeachingJobStatus;
  payload: Record<string, unknown>;
  result: Record<string, unknown> | null;
  error: { message: string } | null;
  created_at: string;
  updated_at: string;
  /** Service-clock moment the job's work ends (not sent). */
  finishes_at: string;
  /** The start's idempotency key (not sent). */
  idempotency_key: string | null;
}

/** What an account keeps of the tutor's work. */
export interface TeachingData {
  jobs: TeachingJob[];
}

export const emptyTeaching = (): TeachingData => ({ jobs: [] });

export interface TeachingJobKind {
  /** How long a job of this kind runs, in service-clock milliseconds. */
  durationMs: number;
  /** Runs once when the job's time has come; gives its result. A throw ends the job in ERROR with its message. */
  finish(data: AccountData, job: TeachingJob, now: Date): Record<string, unknown> | null;
  /** Runs when the job ends any other way than READY (failed, cancelled). */
  abandon?(data: AccountData, job: TeachingJob): void;
}

export const JOB_NOT_FOUND = 'Tarefa do professor não encontrada.';
export const SIMULATED_JOB_FAILURE = 'Falha simulada do professor.';
export const CANCELLED_MESSAGE = 'A tarefa foi cancelada.';

/** A job ended: the event the routes publish for it. */
export type JobEnded = (job: TeachingJob) => void;

export interface StartRequest {
  payload?: Record<string, unknown>;
  idempotencyKey?: string | null;
}

/** The kinds and the failures tests queue, for the whole service; the jobs themselves live per account. */
export class TeachingJobs {
  #kinds = new Map<string, TeachingJobKind>();
  #durations = new Map<string, number>();
  #failNext = new Map<string, string[]>();

  register(kind: string, handler: TeachingJobKind): void {
    this.#kinds.set(kind, handler);
  }

  get kinds(): string[] {
    return [...this.#kinds.keys()];
  }

  /** The next job of `kind` started after this ends in ERROR with `message`. */
  failNext(kind: string, message: string = SIMULATED_JOB_FAILURE): void {
    this.#failNext.set(kind, [...(this.#failNext.get(kind) ?? []), message]);
  }

  /** Test mode: jobs of `kind` take `ms` from now on (until reset). */
  setDuration(kind: string, ms: number): void {
    this.#durations.set(kind, ms);
  }

  reset(): void {
    this.#failNext.clear();
    this.#durations.clear();
  }

  #handler(kind: string): TeachingJobKind {
    const handler = this.#kinds.get(kind);
    if (!handler) throw new Error(`unknown teaching job kind ${kind}`);
    return handler;
  }

  /** Starts a job, or gives the one its idempotency key already started. */
  start(
    teaching: TeachingData,
    kind: string,
    request: StartRequest,
    now: Date,
  ): { job: TeachingJob; repeated: boolean } {
    const key = request.idempotencyKey ?? null;
    const earlier =
      key === null ? undefined : teaching.jobs.find((job) => job.kind === kind && job.idempotency_key === key);
    if (earlier) return { job: earlier, repeated: true };
    const handler = this.#handler(kind);
    const duration = this.#durations.get(kind) ?? handler.durationMs;
    const failure = this.#failNext.get(kind)?.shift();
    const job: TeachingJob = {
      id: `job-${randomUUID().slice(0, 12)}`,
      kind,
      status: 'RUNNING',
      payload: { ...(request.payload ?? {}), ...(failure === undefined ? {} : { fail_with: failure }) },
      result: null,
      error: null,
      created_at: now.toISOString(),
      updated_at: now.toISOString(),
      finishes_at: new Date(now.getTime() + duration).toISOString(),
      idempotency_key: key,
    };
    teaching.jobs.push(job);
    return { job, repeated: false };
  }

  /** Ends every running job whose time has come; `ended` hears each one. */
  settle(data: AccountData, now: Date, ended: JobEnded): void {
    for (const job of data.teaching.jobs) {
      if (job.status !== 'RUNNING' || Date.parse(job.finishes_at) > now.getTime()) continue;
      const handler = this.#handler(job.kind);
      const failure = job.payload.fail_with;
      job.updated_at = now.toISOString();
      try {
        if (typeof failure === 'string') throw new Error(failure);
        job.result = handler.finish(data, job, now);
        job.status = 'READY';
      } catch (thrown) {
        job.status = 'ERROR';
        job.error = { message: thrown instanceof Error ? thrown.message : String(thrown) };
        handler.abandon?.(data, job);
      }
      ended(job);
    }
  }

  /** Cancels a running job; false when it was no longer running. */
  cancel(data: AccountData, job: TeachingJob, now: Date): boolean {
    if (job.status !== 'RUNNING') return false;
    job.status = 'CANCELLED';
    job.error = { message: CANCELLED_MESSAGE };
    job.updated_at = now.toISOString();
    this.#handler(job.kind).abandon?.(data, job);
    return true;
  }
}

/** The job as the service sends it: without its end time, its key or test marks. */
export function jobView(job: TeachingJob): Omit<TeachingJob, 'finishes_at' | 'idempotency_key'> {
  const shown: Partial<TeachingJob> = { ...job, payload: { ...job.payload } };
  delete shown.finishes_at;
  delete shown.idempotency_key;
  delete shown.payload!.fail_with;
  return shown as Omit<TeachingJob, 'finishes_at' | 'idempotency_key'>;
}
