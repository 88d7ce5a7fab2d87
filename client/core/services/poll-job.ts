// Follows a long-running service job by polling it until it is done. One loop
// per job: the registry is keyed by job id, and starting a job that is already
// followed gives the running loop. A refusal that will not change (401, 403,
// 404, 410, 499) ends the loop; other failures are counted and the delay policy
// decides the next wait. Stopping (the page gone, the caller's signal aborted)
// takes effect at once: the pending wait is dropped, the poll in flight is
// aborted and its answer, should it still come, is ignored.
import { statusOf } from '../api/api-error';
import { reportError } from '../base/report-error';
import type { PollDelay } from './poll-delays';

/** Statuses after which polling again cannot help: signed out, forbidden, gone, session replaced. */
export const FINAL_STATUSES: ReadonlySet<number> = new Set([401, 403, 404, 410, 499]);

export type PollTimerId = ReturnType<typeof setTimeout>;

export interface PollTimers {
  setTimeout(callback: () => void, ms: number): PollTimerId;
  clearTimeout(id: PollTimerId): void;
}

const globalTimers: PollTimers = {
  setTimeout: (callback, ms) => setTimeout(callback, ms),
  clearTimeout: (id) => clearTimeout(id),
};

export type PollEnd<T> =
  { state: 'done'; answer: T } | { state: 'refused'; status: number; error: unknown } | { state: 'stopped' };

export type PollEvent<T> =
  | { type: 'answer'; answer: T }
  | { type: 'failure'; error: unknown; failures: number }
  | { type: 'end'; end: PollEnd<T> };

export interface PollOptions<T> {
  /** The job's id, as its purpose names it ("lesson:op-7"): one loop per id. */
  jobId: string;
  /** One poll; `signal` aborts when the loop stops. */
  poll(signal: AbortSignal): Promise<T>;
  /** True when the answer is the job's last: the loop ends with it. */
  isDone(answer: T): boolean;
  delay: PollDelay<T>;
  /** Wait before the first poll (default 0: at once). */
  firstDelayMs?: number;
  /** Stops the loop when aborted. */
  signal?: AbortSignal;
  timers?: PollTimers;
}

export interface PollJob<T> {
  readonly jobId: string;
  /** Settles once, when the loop ends; never rejects. */
  readonly ended: Promise<PollEnd<T>>;
  isRunning(): boolean;
  /** The last answer, none before the first. */
  latest(): T | undefined;
  /** Answers, failures and the end, from now on. Gives the unsubscribe. */
  subscribe(listener: (event: PollEvent<T>) => void): () => void;
  stop(): void;
}

function runLoop<T>(
  { jobId, poll, isDone, delay, firstDelayMs = 0, signal, timers = globalTimers }: PollOptions<T>,
  onEnd: (job: PollJob<T>) => void,
): PollJob<T> {
  const controller = new AbortController();
  const listeners = new Set<(event: PollEvent<T>) => void>();
  let running = true;
  let answer: T | undefined;
  let failures = 0;
  let timer: PollTimerId | null = null;
  let settle: (end: PollEnd<T>) => void = () => {};
  const ended = new Promise<PollEnd<T>>((resolve) => {
    settle = resolve;
  });

  const tell = (event: PollEvent<T>) => {
    for (const listener of [...listeners]) {
      try {
        listener(event);
      } catch (thrown) {
        reportError(thrown);
      }
    }
  };

  const end = (result: PollEnd<T>) => {
    if (!running) return;
    running = false;
    if (timer !== null) timers.clearTimeout(timer);
    timer = null;
    controller.abort();
    signal?.removeEventListener('abort', stop);
    onEnd(job);
    tell({ type: 'end', end: result });
    listeners.clear();
    settle(result);
  };

  function stop() {
    end({ state: 'stopped' });
  }

  const schedule = (ms: number) => {
    timer = timers.setTimeout(
      () => {
        timer = null;
        void once();
      },
      Math.max(0, ms),
    );
  };

  async function once() {
    if (!running) return;
    let next: T;
    try {
      next = await poll(controller.signal);
    } catch (thrown) {
      if (!running) return;
      const status = statusOf(thrown);
      if (status !== undefined && FINAL_STATUSES.has(status)) {
        end({ state: 'refused', status, error: thrown });
        return;
      }
      failures += 1;
      tell({ type: 'failure', error: thrown, failures });
      if (running) schedule(delay({ answer, failures }));
      return;
    }
    if (!running) return;
    answer = next;
    failures = 0;
    tell({ type: 'answer', answer: next });
    if (!running) return;
    if (isDone(next)) end({ state: 'done', answer: next });
    else schedule(delay({ answer: next, failures }));
  }

  const job: PollJob<T> = {
    jobId,
    ended,
    isRunning: () => running,
    latest: () => answer,
    subscribe(listener) {
      if (!running) return () => {};
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    stop,
  };

  if (signal?.aborted) {
    end({ state: 'stopped' });
  } else {
    signal?.addEventListener('abort', stop);
    if (firstDelayMs > 0) schedule(firstDelayMs);
    else void once();
  }
  return job;
}

export interface PollRegistry {
  /** Starts following the job, or gives the loop that already follows it. */
  start<T>(options: PollOptions<T>): PollJob<T>;
  /** The loop following `jobId`, if one is running. */
  get<T>(jobId: string): PollJob<T> | undefined;
  /**
   * Like `start`, for a follower that may share the loop with others (two
   * panels on one job): `release` stops the loop once its last holder lets go.
   */
  hold<T>(options: PollOptions<T>): { job: PollJob<T>; release(): void };
}

export function createPollRegistry(): PollRegistry {
  const loops = new Map<string, PollJob<unknown>>();
  const holders = new Map<PollJob<unknown>, number>();
  const registry: PollRegistry = {
    start<T>(options: PollOptions<T>): PollJob<T> {
      const running = loops.get(options.jobId);
      if (running) return running as PollJob<T>;
      // A loop may end before runLoop returns (its signal was already aborted): it is then never kept.
      const job = runLoop(options, (ended) => {
        if (loops.get(options.jobId) === ended) loops.delete(options.jobId);
      });
      if (job.isRunning()) loops.set(options.jobId, job as PollJob<unknown>);
      return job;
    },
    get: <T>(jobId: string) => loops.get(jobId) as PollJob<T> | undefined,
    hold<T>(options: PollOptions<T>) {
      const job = registry.start(options);
      const key = job as PollJob<unknown>;
      holders.set(key, (holders.get(key) ?? 0) + 1);
      void job.ended.then(() => holders.delete(key));
      let held = true;
      return {
        job,
        release() {
          if (!held) return;
          held = false;
          const left = (holders.get(key) ?? 1) - 1;
          if (left > 0) holders.set(key, left);
          else {
            holders.delete(key);
            job.stop();
          }
        },
      };
    },
  };
  return registry;
}

/** The window's jobs. */
export const pollJobs: PollRegistry = createPollRegistry();
