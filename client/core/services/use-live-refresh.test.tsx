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
});
