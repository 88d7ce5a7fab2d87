import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createLiveClient, globalTimers } from '../../core/live/live-client';
import { createFakeStreams } from '../../core/live/testing';
import { useLiveActivity } from './use-live-activity';

function setup(visibility: DocumentVisibilityState) {
  vi.spyOn(document, 'visibilityState', 'get').mockReturnValue(visibility);
  const streams = createFakeStreams();
  const client = createLiveClient({
    baseUrl: 'http://svc/api/v1',
    currentToken: () => 'tok',
    open: (url) => streams.open(url),
    timers: globalTimers,
    target: new EventTarget(),
  });
  const toast = { show: vi.fn() };
  const notify = vi.fn(async () => undefined);
  const view = renderHook(() => useLiveActivity(toast, notify, client));
  const push = (event: object) => act(() => streams.last().fire('message', JSON.stringify(event)));
  return { view, toast, notify, push };
}

afterEach(() => vi.restoreAllMocks());

describe('live activity', () => {
  const promoted = { id: 'e1', event_type: 'SHADOW', event: 'PROMOTED', metadata: { name: 'Vigia', to_rank: 'A' } };

  it.each([
    ['visible', 0],
    ['hidden', 1],
  ] as const)('toasts a promotion once; a %s window gets %i desktop notices', (visibility, notices) => {
    const { view, toast, notify, push } = setup(visibility);
    push(promoted);
    push(promoted);
    expect(view.result.current.map((entry) => entry.text)).toEqual(['Vigia ascendeu ao rank A']);
    expect(toast.show.mock.calls).toEqual([['👑 Vigia ascendeu ao rank A!']]);
    expect(notify.mock.calls).toEqual(Array(notices).fill(['QUORVEL', 'Vigia ascendeu ao rank A!']));
  });

  it('lists other events without a toast and ignores SYNC', () => {
    const { view, toast, push } = setup('visible');
    push({ id: 'e2', event_type: 'CARD', event: 'CREATED', metadata: { name: 'Resumo' } });
    push({ event_type: 'SYNC', event: 'REQUIRED', metadata: {} });
    expect(view.result.current.map((entry) => entry.text)).toEqual(['Nova tarefa: “Resumo”']);
    expect(toast.show).not.toHaveBeenCalled();
  });
});
