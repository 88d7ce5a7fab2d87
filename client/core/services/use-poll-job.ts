import { useEffect, useRef, useState } from 'react';
import { pollJobs, type PollEnd, type PollOptions, type PollRegistry } from './poll-job';

export interface PollJobState<T> {
  /** The last answer, none before the first. */
  answer: T | undefined;
  /** Failed polls in a row. */
  failures: number;
  /** The last failure while polls fail; null once one answers. */
  error: unknown;
  /** How the loop ended; null while it runs (or before a job is given). */
  end: PollEnd<T> | null;
}

const IDLE: PollJobState<never> = { answer: undefined, failures: 0, error: null, end: null };

export type UsePollOptions<T> = Omit<PollOptions<T>, 'jobId' | 'signal'>;

/**
 * Follows `jobId` while the component is shown (none: follows nothing). The
 * loop uses the latest `poll`, `isDone` and `delay`; it stops when the
 * component goes or the job id changes, unless another holder still follows it.
 */
export function usePollJob<T>(
  jobId: string | null,
  options: UsePollOptions<T>,
  registry: PollRegistry = pollJobs,
): PollJobState<T> {
  const latest = useRef(options);
  useEffect(() => {
    latest.current = options;
  });
  const [state, setState] = useState<PollJobState<T>>(IDLE);

  useEffect(() => {
    if (jobId === null) {
      setState(IDLE);
      return undefined;
    }
    const { job, release } = registry.hold<T>({
      jobId,
      poll: (signal) => latest.current.poll(signal),
      isDone: (answer) => latest.current.isDone(answer),
      delay: (moment) => latest.current.delay(moment),
      firstDelayMs: latest.current.firstDelayMs,
      timers: latest.current.timers,
    });
    setState({ ...IDLE, answer: job.latest() });
    const unsubscribe = job.subscribe((event) => {
      if (event.type === 'answer') setState({ answer: event.answer, failures: 0, error: null, end: null });
      else if (event.type === 'failure') {
        setState((current) => ({ ...current, failures: event.failures, error: event.error }));
      } else setState((current) => ({ ...current, end: event.end }));
    });
    return () => {
      unsubscribe();
      release();
    };
  }, [jobId, registry]);

  return state;
}
