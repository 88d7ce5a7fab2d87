import { act, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createLiveClient, globalTimers } from '../live/live-client';
import { createFakeStreams } from '../live/testing';
import { useLiveRefresh } from './use-live-refresh';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('useLiveRefresh', () => {
  it("runs the page's latest loader on its events while shown, and nothing after it goes", async () => {
    const streams = createFakeStreams();
    const client = createLiveClient({
      baseUrl: 'http://svc/api/v1',
      currentToken: () => 'tok',
      open: (url) => streams.open(url),
      timers: globalTimers,
      target: new EventTarget(),
    });
    const calls: string[] = [];
    function Page({ version }: { version: string }) {
      useLiveRefresh(async () => void calls.push(version), ['CARD'], 30_000, client);
      return null;
    }
    const view = render(<Page version="v1" />);
    view.rerender(<Page version="v2" />);
    act(() => streams.last().fire('message', '{"event_type":"CARD","event":"MOVED","metadata":{}}'));
    await act(() => vi.advanceTimersByTimeAsync(350));
    // The first message also made the stream live: its SYNC and the CARD event coalesce into one run.
    expect(calls).toEqual(['v2']);

    view.unmount();
    act(() => streams.last().fire('message', '{"event_type":"CARD","event":"MOVED","metadata":{}}'));
    await act(() => vi.advanceTimersByTimeAsync(60_000));
    expect(calls).toEqual(['v2']);
  });
  it('takes the stream status from the live client: no timed reload while live, timed reloads after the stream fails', async () => {
    const streams = createFakeStreams();
    const client = createLiveClient({
      baseUrl: 'http://svc/api/v1',
      currentToken: () => 'tok',
      open: (url) => streams.open(url),
      timers: globalTimers,
      target: new EventTarget(),
    });
    let runs = 0;
    function Page() {
      useLiveRefresh(async () => void (runs += 1), ['CARD'], 30_000, client);
      return null;
    }
    const view = render(<Page />);
    act(() => streams.last().fire('open'));
    await act(() => vi.advanceTimersByTimeAsync(350));
    expect(runs).toBe(1); // the SYNC of a stream that became live

    // Heartbeats keep it live; the page's timer stays quiet.
    for (let i = 0; i < 4; i++) {
      await act(() => vi.advanceTimersByTimeAsync(30_000));
      act(() => streams.last().fire('stream-status', '{"state":"live"}'));
    }
    expect(runs).toBe(1);

    act(() => streams.last().fire('error'));
    expect(client.getStatus()).toBe('reconnecting');
    // The stream fails again at each attempt: the timer reloads every 30 s meanwhile (at 30.35 s and 60.35 s).
    const failEach = (stream: { fire(type: string): void }) => stream.fire('error');
    for (let i = 0; i < 7; i++) {
      await act(() => vi.advanceTimersByTimeAsync(10_000));
      act(() => streams.all.forEach(failEach));
    }
    expect(runs).toBe(3);
    view.unmount();
  });
});
