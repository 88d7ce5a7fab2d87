import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createApiClient } from '../../core/api';
import { createAppStorage, createMemoryStorage, type AppStorage } from '../../core/storage';
import type { ChatMessage } from './chat-types';
import { chatKey, SESSIONS_KEY } from './conversation-store';
import { STOPPED_TEXT, useChat, type ChatDeps } from './use-chat';

const encoder = new TextEncoder();
const data = (event: object) => encoder.encode(`data: ${JSON.stringify(event)}\n\n`);
const text = (delta: string) => data({ type: 'TEXT_MESSAGE_CONTENT', delta });
// A frame is the next promise job, as a frame comes after the task that asked for it.
const immediate = { request: (cb: () => void) => (queueMicrotask(cb), 1), cancel: () => undefined };

/** A service whose every Run stream is held open; the test pushes its chunks. */
function heldService() {
  const streams: ReadableStreamDefaultController<Uint8Array>[] = [];
  const fetch = async (_url: RequestInfo | URL, init?: RequestInit) => {
    const body = new ReadableStream<Uint8Array>({ start: (controller) => void streams.push(controller) });
    init?.signal?.addEventListener('abort', () => undefined);
    return new Response(body, { status: 200, headers: { 'content-type': 'text/event-stream' } });
  };
  const client = createApiClient({ baseUrl: '', fetch, currentToken: () => 'tok', target: new EventTarget() });
  return { requestStream: client.requestStream, streams };
}

function recordingStorage(): { storage: AppStorage; writes: string[] } {
  const raw = createMemoryStorage();
  const inner = createAppStorage(() => raw);
  const writes: string[] = [];
  const storage: AppStorage = {
    ...inner,
    set(key, value) {
      writes.push(key);
      return inner.set(key, value);
    },
    remove(key) {
      writes.push(`-${key}`);
      inner.remove(key);
    },
  };
  return { storage, writes };
}

function setup(overrides: Partial<ChatDeps> = {}) {
  const service = heldService();
  const { storage, writes } = recordingStorage();
  let n = 0;
  let user: string | null = 'u1';
  const chatTitle = vi.fn(async () => 'Título automático');
  const deps: ChatDeps = {
    storage,
    api: { chatTitle },
    requestStream: service.requestStream,
    userId: 'u1',
    currentUserId: () => user,
    now: () => 1_000 + n,
    newId: () => `id${++n}`,
    frames: immediate,
    ...overrides,
  };
  const hook = renderHook(() => useChat(deps));
  return { hook, service, storage, writes, chatTitle, signOut: () => (user = 'u2') };
}

const stored = (storage: AppStorage, id: string) => JSON.parse(storage.get(chatKey(id)) ?? '[]') as ChatMessage[];

afterEach(() => vi.useRealTimers());

describe('a Run that outlives its page', () => {
  it.each([
    ['leaving the page', 'unmount'],
    ['changing account', 'sign-out'],
  ] as const)('%s mid-Run keeps the partial reply and writes nothing afterwards', async (_name, how) => {
    const { hook, service, storage, writes, signOut } = setup();
    const active = hook.result.current.activeId;
    act(() => void hook.result.current.send('Resumo do board'));
    await waitFor(() => expect(service.streams).toHaveLength(1));
    const stream = service.streams[0] as ReadableStreamDefaultController<Uint8Array>;
    await act(async () => stream.enqueue(text('Parcial')));
    await waitFor(() => expect(hook.result.current.messages.at(-1)?.content).toBe('Parcial'));

    if (how === 'unmount') {
      hook.unmount();
      expect(stored(storage, active).at(-1)).toMatchObject({ content: 'Parcial', error: STOPPED_TEXT });
    } else {
      signOut();
    }
    const before = writes.length;
    const snapshot = storage.get(chatKey(active));
    try {
      stream.enqueue(text(' e mais'));
      stream.enqueue(data({ type: 'RUN_FINISHED' }));
      stream.close();
    } catch {
      // the abort already closed the body
    }
    if (how === 'sign-out') await act(async () => hook.result.current.newConversation());
    await new Promise((resolve) => setTimeout(resolve, 0));
    await act(async () => undefined);
    expect(writes.slice(before)).toEqual([]);
    expect(storage.get(chatKey(active))).toBe(snapshot);
  });
});

describe('automatic titling', () => {
  const finish = async (ctx: ReturnType<typeof setup>, index: number, reply: string) => {
    await waitFor(() => expect(ctx.service.streams).toHaveLength(index + 1));
    const stream = ctx.service.streams[index] as ReadableStreamDefaultController<Uint8Array>;
    await act(async () => {
      stream.enqueue(text(reply));
      stream.enqueue(data({ type: 'RUN_FINISHED' }));
      stream.close();
    });
    await waitFor(() => expect(ctx.hook.result.current.running).toBe(false));
  };

  it('titles a new conversation once, after its first reply with text', async () => {
    const ctx = setup();
    act(() => ctx.hook.result.current.newConversation());
    const id = ctx.hook.result.current.activeId;
    act(() => void ctx.hook.result.current.send('Quais cards estão atrasados?'));
    await finish(ctx, 0, 'Dois cards.');
    await waitFor(() =>
      expect(ctx.hook.result.current.conversations.find((c) => c.id === id)?.title).toBe('Título automático'),
    );
    expect(ctx.chatTitle).toHaveBeenCalledWith('Quais cards estão atrasados?', 'Dois cards.');
    act(() => void ctx.hook.result.current.send('E amanhã?'));
    await finish(ctx, 1, 'Nenhum.');
    expect(ctx.chatTitle).toHaveBeenCalledTimes(1);
    const list = JSON.parse(ctx.storage.get(SESSIONS_KEY) ?? '[]') as { id: string; titled: boolean }[];
    expect(list.find((c) => c.id === id)?.titled).toBe(true);
  });

  it('never titles the General conversation, and a failed title is not tried again', async () => {
    const chatTitle = vi.fn(async () => {
      throw new Error('fora do ar');
    });
    const ctx = setup({ api: { chatTitle } });
    act(() => void ctx.hook.result.current.send('Oi'));
    await finish(ctx, 0, 'Olá.');
    expect(chatTitle).not.toHaveBeenCalled();

    act(() => ctx.hook.result.current.newConversation());
    const id = ctx.hook.result.current.activeId;
    act(() => void ctx.hook.result.current.send('Primeira'));
    await finish(ctx, 1, 'Resposta.');
    await waitFor(() => expect(ctx.hook.result.current.conversations.find((c) => c.id === id)?.titled).toBe(true));
    act(() => void ctx.hook.result.current.send('Segunda'));
    await finish(ctx, 2, 'Outra.');
    expect(chatTitle).toHaveBeenCalledTimes(1);
    expect(ctx.hook.result.current.conversations.find((c) => c.id === id)?.title).toBe('Nova conversa');
  });

  it('keeps the title the user gave while the title was on its way', async () => {
    let answer: (title: string) => void = () => undefined;
    const chatTitle = vi.fn(() => new Promise<string>((resolve) => (answer = resolve)));
    const ctx = setup({ api: { chatTitle } });
    act(() => ctx.hook.result.current.newConversation());
    const id = ctx.hook.result.current.activeId;
    act(() => void ctx.hook.result.current.send('Pergunta'));
    await finish(ctx, 0, 'Resposta.');
    act(() => ctx.hook.result.current.rename(id, 'Meu nome'));
    await act(async () => answer('Do serviço'));
    const entry = ctx.hook.result.current.conversations.find((c) => c.id === id);
    expect(entry).toMatchObject({ title: 'Meu nome', titleEdited: true, titled: true });
  });
});

describe('a hand-over during a Run', () => {
  it('waits for the Run to end in its own conversation, then opens and sends', async () => {
    const { hook, service, storage } = setup();
    const first = hook.result.current.activeId;
    act(() => void hook.result.current.send('Resumo do board'));
    await waitFor(() => expect(service.streams).toHaveLength(1));
    const stream = service.streams[0] as ReadableStreamDefaultController<Uint8Array>;
    await act(async () => stream.enqueue(text('Parcial')));
    act(() =>
      hook.result.current.handOver({ title: 'Finalizar sprint', titleEdited: true, titled: true }, 'Finalizar sprint'),
    );
    // The Run's conversation stays in view while it streams.
    expect(hook.result.current.activeId).toBe(first);
    await act(async () => {
      stream.enqueue(text(' e o fim.'));
      stream.enqueue(data({ type: 'RUN_FINISHED' }));
      stream.close();
    });
    await waitFor(() => expect(service.streams).toHaveLength(2));
    expect(stored(storage, first).at(-1)).toMatchObject({ content: 'Parcial e o fim.' });
    expect(stored(storage, first).at(-1)).not.toHaveProperty('error');
    const current = hook.result.current;
    expect(current.conversations.find((c) => c.id === current.activeId)?.title).toBe('Finalizar sprint');
    expect(current.messages[0]).toMatchObject({ role: 'user', content: 'Finalizar sprint' });
  });
});

describe('a streaming reply in storage', () => {
  it('is one Run at a time, written at most every half second, and flushed when the window hides', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const { hook, service, storage, writes } = setup();
    const active = hook.result.current.activeId;
    const key = chatKey(active);
    act(() => void hook.result.current.send('Status'));
    expect(hook.result.current.send('Outra pergunta')).toBe(false);
    await act(async () => undefined);
    await act(async () => undefined);
    expect(service.streams).toHaveLength(1);
    const stream = service.streams[0] as ReadableStreamDefaultController<Uint8Array>;
    const before = writes.filter((k) => k === key).length;
    // The stream is read through promise jobs only: these turns let each chunk through.
    const settle = () =>
      act(async () => {
        for (let turn = 0; turn < 50; turn++) await Promise.resolve();
      });
    for (const delta of ['um ', 'dois ', 'três ', 'quatro ']) {
      stream.enqueue(text(delta));
      await settle();
    }
    expect(hook.result.current.messages.at(-1)?.content).toBe('um dois três quatro ');
    expect(writes.filter((k) => k === key).length).toBe(before);
    act(() => void vi.advanceTimersByTime(500));
    expect(writes.filter((k) => k === key).length).toBe(before + 1);
    expect(stored(storage, active).at(-1)?.content).toBe('um dois três quatro ');

    stream.enqueue(text('cinco'));
    await settle();
    const hidden = vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
    act(() => void document.dispatchEvent(new Event('visibilitychange')));
    hidden.mockRestore();
    expect(stored(storage, active).at(-1)?.content).toBe('um dois três quatro cinco');
    expect(hook.result.current.running).toBe(true);
  });
});
