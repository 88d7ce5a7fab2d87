import { act, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createLiveClient, globalTimers } from '../live/live-client';
import { createFakeStreams } from '../live/testing';
import { BottomNav } from './bottom-nav';
import { useNavBadges, type NavBadgeSource } from './nav-badges';
import { SideNav } from './side-nav';
import { samplePages } from './testing/sample-pages';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const event = (type: string) => JSON.stringify({ event_type: type, event: 'CHANGED', metadata: {} });

/** Both navigations with the hook, over a scripted events stream and a count the test answers. */
function setup(...first: Array<number | Error | Promise<number>>) {
  const streams = createFakeStreams();
  const live = createLiveClient({
    baseUrl: 'http://svc/api/v1',
    currentToken: () => 'tok',
    open: (url) => streams.open(url),
    timers: globalTimers,
    target: new EventTarget(),
  });
  const answers: Array<number | Error | Promise<number>> = [...first];
  const count = vi.fn(async () => {
    const next = answers.shift() ?? new Error('no answer scripted');
    if (next instanceof Error) throw next;
    return next;
  });
  const sources: NavBadgeSource[] = [{ page: 'board', count, eventTypes: ['CARD', 'QUEST'] }];
  function Navigation() {
    const badges = useNavBadges(sources, live);
    return (
      <>
        <SideNav pages={samplePages} current="game" consoleAccess={false} onSignOut={() => {}} badges={badges} />
        <BottomNav pages={samplePages} current="game" consoleAccess={false} onSignOut={() => {}} badges={badges} />
      </>
    );
  }
  const view = render(<Navigation />);
  const fire = async (type: string) => {
    act(() => streams.last().fire('message', event(type)));
    await act(() => vi.advanceTimersByTimeAsync(350));
  };
  const badges = () => [
    within(screen.getByRole('navigation', { name: 'Navegação principal' })).getByRole('link', { name: /^Tarefas/ })
      .textContent,
    within(screen.getByRole('navigation', { name: 'Navegação inferior' })).getByRole('button', { name: /^Tarefas/ })
      .textContent,
  ];
  return { answers, count, fire, badges, view };
}

describe('navigation badges', () => {
  it('shows the count from the first load on both navigations, and only above zero', async () => {
    const { answers, fire, badges } = setup(3);
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByRole('link', { name: 'Tarefas (3)' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Tarefas (3)' })).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(badges()).toEqual(['Tarefas3 (3)', 'Tarefas3 (3)']);
    // No other entry has a badge.
    expect(screen.getByRole('link', { name: 'Hoje' }).textContent).toBe('Hoje');

    answers.push(0);
    await fire('CARD');
    expect(badges()).toEqual(['Tarefas', 'Tarefas']);
  });

  it('counts again on its event types (and SYNC), not on others, and keeps the last number when a load fails', async () => {
    const { answers, count, fire, badges } = setup(2);
    await act(() => vi.advanceTimersByTimeAsync(0));
    // The stream's first message also makes it live, which is a SYNC: one coalesced run.
    answers.push(4);
    await fire('QUEST');
    expect(badges()[0]).toBe('Tarefas4 (4)');
    const runs = count.mock.calls.length;

    await fire('NOTE');
    expect(count.mock.calls.length).toBe(runs);

    answers.push(new Error('Sem conexão'));
    await fire('CARD');
    expect(count.mock.calls.length).toBe(runs + 1);
    expect(badges()[0]).toBe('Tarefas4 (4)');

    answers.push(1);
    await fire('CARD');
    expect(badges()[0]).toBe('Tarefas1 (1)');
  });

  it('keeps a newer count when an older load answers late', async () => {
    let answerFirst!: (value: number) => void;
    const { answers, fire, badges } = setup(new Promise<number>((resolve) => (answerFirst = resolve)));
    answers.push(5);
    await fire('CARD');
    expect(badges()[0]).toBe('Tarefas5 (5)');
    await act(async () => answerFirst(9));
    expect(badges()[0]).toBe('Tarefas5 (5)');
  });

  it('stops counting once the navigation is gone', async () => {
    const { count, fire, view } = setup(1);
    await act(() => vi.advanceTimersByTimeAsync(0));
    view.unmount();
    const runs = count.mock.calls.length;
    await fire('CARD');
    await act(() => vi.advanceTimersByTimeAsync(60_000));
    expect(count.mock.calls.length).toBe(runs);
  });
});
