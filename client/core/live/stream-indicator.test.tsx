import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createLiveClient, globalTimers } from './live-client';
import type { LiveEvent } from './live-event';
import { StreamIndicator } from './stream-indicator';
import { createFakeStreams } from './testing';
import { useLiveEvents } from './use-live-events';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function setup() {
  const session = { token: 'tok' as string | null };
  const streams = createFakeStreams();
  const client = createLiveClient({
    baseUrl: 'http://svc/api/v1',
    currentToken: () => session.token,
    open: (url) => streams.open(url),
    timers: globalTimers,
    target: new EventTarget(),
  });
  return { client, session, streams };
}

const indicator = () => screen.queryByTitle(/^Canal de eventos do Sistema: /);

describe('stream indicator', () => {
  it('follows the status with its label, colour and lower-case tooltip, and hides when off', async () => {
    const { client, session, streams } = setup();
    render(<StreamIndicator client={client} />);
    expect(indicator()).toBeNull();

    act(() => client.connect());
    expect(indicator()?.textContent).toBe('CONECTANDO');
    expect(indicator()?.className).toContain('qv-stream-warn');

    act(() => streams.last().fire('open'));
    expect(indicator()?.textContent).toBe('AO VIVO');
    expect(indicator()?.getAttribute('title')).toBe('Canal de eventos do Sistema: ao vivo');
    expect(indicator()?.className).toContain('qv-stream-good');

    act(() => streams.last().fire('error'));
    expect(indicator()?.textContent).toBe('RECONECTANDO');
    await act(() => vi.advanceTimersByTimeAsync(15_000));
    expect(indicator()?.textContent).toBe('CONEXÃO INSTÁVEL');
    expect(indicator()?.getAttribute('title')).toBe('Canal de eventos do Sistema: conexão instável');
    expect(indicator()?.className).toContain('qv-stream-bad');

    session.token = null;
    act(() => client.connect());
    expect(indicator()).toBeNull();
  });
});

describe('useLiveEvents', () => {
  it('subscribes while shown, calls the latest handler, and lets go when the page goes', () => {
    const { client, streams } = setup();
    const seen: string[] = [];
    function Page({ tag }: { tag: string }) {
      useLiveEvents((event: LiveEvent) => seen.push(`${tag}:${event.event_type}`), client);
      return null;
    }
    const view = render(<Page tag="a" />);
    expect(streams.all).toHaveLength(1);
    act(() => streams.last().fire('open'));
    view.rerender(<Page tag="b" />);
    act(() => streams.last().fire('message', '{"event_type":"CARD","event":"MOVED","metadata":{}}'));
    view.unmount();
    act(() => streams.last().fire('message', '{"event_type":"QUEST","event":"DONE","metadata":{}}'));
    expect(seen).toEqual(['a:SYNC', 'b:CARD']);
    expect(streams.all).toHaveLength(1);
  });
});
