import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../api/api-error';
import { backoff, byOutcome, every, fromAnswer, type PollDelay } from './poll-delays';
import { createPollRegistry, type PollEnd, type PollEvent } from './poll-job';

beforeEach(() => vi.useFakeTimers({ now: 0 }));
afterEach(() => vi.useRealTimers());

interface Step {
  state: 'RUNNING' | 'DONE';
  poll_after_seconds?: number;
}
type Scripted = Step | Error;

const running = (poll_after_seconds?: number): Step => ({ state: 'RUNNING', poll_after_seconds });
const DONE: Step = { state: 'DONE' };
const failure = (status?: number) => (status === undefined ? new TypeError('fetch failed') : new ApiError('x', status));

/** A job answering `script` one poll after the other (each after `answerMs`), noting when each poll began. */
function scripted(script: Scripted[], answerMs = 0) {
  const startedAt: number[] = [];
  const signals: AbortSignal[] = [];
  const poll = vi.fn(async (signal: AbortSignal) => {
    startedAt.push(Date.now());
    signals.push(signal);
    const next = script[Math.min(startedAt.length - 1, script.length - 1)] as Scripted;
    if (answerMs > 0) await new Promise((resolve) => setTimeout(resolve, answerMs));
    if (next instanceof Error) throw next;
    return next;
  });
  return { poll, startedAt, signals };
}

const isDone = (answer: Step) => answer.state === 'DONE';

describe('poll delay policies', () => {
  const generation = byOutcome<Step>({
    answered: fromAnswer((answer) => (answer.poll_after_seconds ?? NaN) * 1000, { min: 2000 }),
    failing: every(5000),
  });
  it.each<[string, PollDelay<Step>, number, Scripted[], number[]]>([
    [
      'study generation: the hint, at least 2 s; 5 s after a failure',
      generation,
      0,
      [running(0), running(10), failure(500), running(), running(3), DONE],
      [0, 2000, 12000, 17000, 19000, 22000],
    ],
    ['source indexing: every 5 s', every(5000), 0, [running(), failure(), running(), DONE], [0, 5000, 10000, 15000]],
    [
      'narration: 2 s, 2 s more per failure up to 15 s, back to 2 s on an answer',
      backoff({ first: 2000, factor: 1, step: 2000, max: 15000 }),
      2000,
      [failure(), failure(), failure(), failure(503), failure(), failure(), failure(), failure(), running(), DONE],
      [2000, 6000, 12000, 20000, 30000, 42000, 56000, 71000, 86000, 88000],
    ],
    [
      'a doubling back-off up to 15 s',
      backoff({ first: 1000, max: 15000 }),
      0,
      [failure(), failure(), failure(), failure(), failure(), running(), DONE],
      [0, 2000, 6000, 14000, 29000, 44000, 45000],
    ],
    ['tutor, profile and console jobs: every 1.5 s', every(1500), 0, [running(), running(), DONE], [0, 1500, 3000]],
  ])('%s', async (_case, delay, firstDelayMs, script, times) => {
    const { poll, startedAt } = scripted(script);
    const job = createPollRegistry().start({ jobId: 'j', poll, isDone, delay, firstDelayMs });
    await vi.advanceTimersByTimeAsync(200_000);
    expect(startedAt).toEqual(times);
    expect(await job.ended).toEqual({ state: 'done', answer: DONE });
  });

  it('fromAnswer keeps a hint within its bounds and falls back when there is none', () => {
    const delay = fromAnswer((answer: Step) => (answer.poll_after_seconds ?? NaN) * 1000, { min: 2000, max: 30_000 });
    expect(
      [undefined, running(1), running(5), running(600), running()].map((answer) => delay({ answer, failures: 0 })),
    ).toEqual([2000, 2000, 5000, 30_000, 2000]);
  });
});

describe('poll loop', () => {
  it.each<[string, Error, PollEnd<Step>['state'], number]>([
    ['401 (signed out)', failure(401), 'refused', 1],
    ['403 (forbidden)', failure(403), 'refused', 1],
    ['404 (no such job)', failure(404), 'refused', 1],
    ['410 (job gone)', failure(410), 'refused', 1],
    ['499 (session replaced)', failure(499), 'refused', 1],
    ['500, which is retried', failure(500), 'done', 2],
    ['429, which is retried', failure(429), 'done', 2],
    ['a network failure, which is retried', failure(), 'done', 2],
  ])('a poll failing with %s', async (_case, error, state, polls) => {
    const { poll } = scripted([error, DONE]);
    const job = createPollRegistry().start({ jobId: 'j', poll, isDone, delay: every(1000) });
    await vi.advanceTimersByTimeAsync(10_000);
    const end = await job.ended;
    expect(end.state).toBe(state);
    if (end.state === 'refused') expect(end.status).toBe((error as ApiError).status);
    expect(poll).toHaveBeenCalledTimes(polls);
  });

  it('tells answers and failures in order, then the end, and keeps the last answer', async () => {
    const { poll } = scripted([running(), failure(), failure(), DONE]);
    const job = createPollRegistry().start({ jobId: 'j', poll, isDone, delay: every(1000) });
    const events: PollEvent<Step>[] = [];
    job.subscribe((event) => events.push(event));
    await vi.advanceTimersByTimeAsync(10_000);
    expect(events.map((event) => (event.type === 'failure' ? `failure ${event.failures}` : event.type))).toEqual([
      'answer',
      'failure 1',
      'failure 2',
      'answer',
      'end',
    ]);
    expect(job.latest()).toEqual(DONE);
    expect(job.isRunning()).toBe(false);
  });

  it('stops at once when its signal aborts during a wait: no further poll', async () => {
    const { poll } = scripted([running()]);
    const controller = new AbortController();
    const job = createPollRegistry().start({ jobId: 'j', poll, isDone, delay: every(2000), signal: controller.signal });
    await vi.advanceTimersByTimeAsync(1000);
    controller.abort();
    expect(await job.ended).toEqual({ state: 'stopped' });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(poll).toHaveBeenCalledTimes(1);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('stopped during a poll, it aborts the request and ignores its late answer', async () => {
    const { poll, signals } = scripted([running(), DONE], 500);
    const job = createPollRegistry().start({ jobId: 'j', poll, isDone, delay: every(1000) });
    const answers: unknown[] = [];
    job.subscribe((event) => event.type === 'answer' && answers.push(event.answer));
    await vi.advanceTimersByTimeAsync(100);
    job.stop();
    expect(signals[0]?.aborted).toBe(true);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(answers).toEqual([]);
    expect(job.latest()).toBeUndefined();
    expect(poll).toHaveBeenCalledTimes(1);
  });

  it('with a signal already aborted, never polls', async () => {
    const { poll } = scripted([DONE]);
    const controller = new AbortController();
    controller.abort();
    const registry = createPollRegistry();
    const job = registry.start({ jobId: 'j', poll, isDone, delay: every(1000), signal: controller.signal });
    expect(await job.ended).toEqual({ state: 'stopped' });
    expect(poll).not.toHaveBeenCalled();
    expect(registry.get('j')).toBeUndefined();
  });

  it('waits firstDelayMs before its first poll', async () => {
    const { poll, startedAt } = scripted([DONE]);
    createPollRegistry().start({ jobId: 'j', poll, isDone, delay: every(1000), firstDelayMs: 2000 });
    await vi.advanceTimersByTimeAsync(1999);
    expect(poll).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(startedAt).toEqual([2000]);
  });
});

describe('poll registry', () => {
  it('never runs two loops for one job: a second start gives the running loop', async () => {
    const registry = createPollRegistry();
    const first = scripted([running(), running(), DONE]);
    const second = scripted([DONE]);
    const job = registry.start({ jobId: 'lesson:op-7', poll: first.poll, isDone, delay: every(1000) });
    const again = registry.start({ jobId: 'lesson:op-7', poll: second.poll, isDone, delay: every(1000) });
    expect(again).toBe(job);
    const other = registry.start({ jobId: 'lesson:op-8', poll: second.poll, isDone, delay: every(1000) });
    expect(other).not.toBe(job);
    await vi.advanceTimersByTimeAsync(5000);
    expect(first.poll).toHaveBeenCalledTimes(3);
    expect(second.poll).toHaveBeenCalledTimes(1);

    // Once ended, the job may be followed afresh.
    expect(registry.get('lesson:op-7')).toBeUndefined();
    const fresh = registry.start({ jobId: 'lesson:op-7', poll: second.poll, isDone, delay: every(1000) });
    expect(fresh).not.toBe(job);
  });

  it('a held loop stops when its last holder lets go, not before', async () => {
    const registry = createPollRegistry();
    const { poll } = scripted([running()]);
    const one = registry.hold({ jobId: 'j', poll, isDone, delay: every(1000) });
    const two = registry.hold({ jobId: 'j', poll, isDone, delay: every(1000) });
    expect(two.job).toBe(one.job);
    one.release();
    one.release(); // a second release of the same holder counts once
    await vi.advanceTimersByTimeAsync(3000);
    expect(one.job.isRunning()).toBe(true);
    expect(poll).toHaveBeenCalledTimes(4);
    two.release();
    expect(await one.job.ended).toEqual({ state: 'stopped' });
    await vi.advanceTimersByTimeAsync(3000);
    expect(poll).toHaveBeenCalledTimes(4);
  });
});
