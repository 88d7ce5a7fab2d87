import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { every } from './poll-delays';
import { createPollRegistry, type PollRegistry } from './poll-job';
import { usePollJob } from './use-poll-job';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

interface Answer {
  job: string;
  step: number;
  done: boolean;
}

/** Each job answers its polls with steps 1, 2, …, done at `doneAt`. */
function service(doneAt = Number.POSITIVE_INFINITY) {
  const polls: string[] = [];
  const counts = new Map<string, number>();
  const poll = (job: string) => async (): Promise<Answer> => {
    polls.push(job);
    const step = (counts.get(job) ?? 0) + 1;
    counts.set(job, step);
    return { job, step, done: step >= doneAt };
  };
  return { polls, poll };
}

function Follower({
  jobId,
  registry,
  poll,
}: {
  jobId: string | null;
  registry: PollRegistry;
  poll: (job: string) => () => Promise<Answer>;
}) {
  const state = usePollJob<Answer>(
    jobId,
    { poll: poll(jobId ?? ''), isDone: (answer) => answer.done, delay: every(1500) },
    registry,
  );
  const answer = state.answer ? `${state.answer.job} ${state.answer.step}` : 'nada';
  return <p>{`${answer} · ${state.end?.state ?? 'seguindo'}`}</p>;
}

describe('usePollJob', () => {
  it('shows each answer and the end of a job that finishes', async () => {
    const registry = createPollRegistry();
    const { poll, polls } = service(3);
    render(<Follower jobId="j1" registry={registry} poll={poll} />);
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByText('j1 1 · seguindo')).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(3000));
    expect(screen.getByText('j1 3 · done')).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(polls).toHaveLength(3);
  });

  it.each<
    [
      string,
      (view: ReturnType<typeof render>, registry: PollRegistry, poll: ReturnType<typeof service>['poll']) => void,
      string[],
    ]
  >([
    ['unmounted', (view) => view.unmount(), ['j1', 'j1']],
    [
      'given another job',
      (view, registry, poll) => view.rerender(<Follower jobId="j2" registry={registry} poll={poll} />),
      ['j1', 'j1', 'j2', 'j2', 'j2'],
    ],
    [
      'given no job',
      (view, registry, poll) => view.rerender(<Follower jobId={null} registry={registry} poll={poll} />),
      ['j1', 'j1'],
    ],
  ])('stops following its job when %s', async (_case, change, expected) => {
    const registry = createPollRegistry();
    const { poll, polls } = service();
    const view = render(<Follower jobId="j1" registry={registry} poll={poll} />);
    await act(() => vi.advanceTimersByTimeAsync(1500));
    act(() => change(view, registry, poll));
    await act(() => vi.advanceTimersByTimeAsync(3000));
    expect(polls).toEqual(expected);
    expect(registry.get('j1')).toBeUndefined();
  });

  it('two followers of one job share one loop, which outlives the first to go', async () => {
    const registry = createPollRegistry();
    const { poll, polls } = service();
    const first = render(<Follower jobId="j1" registry={registry} poll={poll} />);
    const second = render(<Follower jobId="j1" registry={registry} poll={poll} />);
    await act(() => vi.advanceTimersByTimeAsync(3000));
    expect(polls).toEqual(['j1', 'j1', 'j1']);
    first.unmount();
    await act(() => vi.advanceTimersByTimeAsync(1500));
    expect(polls).toHaveLength(4);
    expect(second.container.textContent).toBe('j1 4 · seguindo');
    second.unmount();
    await act(() => vi.advanceTimersByTimeAsync(6000));
    expect(polls).toHaveLength(4);
  });
});
