import { describe, expect, it, vi } from 'vitest';
import { createApiClient } from '../../core/api';
import { createAppStorage, createMemoryStorage, onStorageWriteFailed, resetStorageNotice } from '../../core/storage';
import { createQuotaStorage } from '../../core/storage/testing/quota-storage';
import type { ChatMessage } from './chat-types';
import { chatKey, loadConversations, SESSIONS_KEY, writeList, writeMessages } from './conversation-store';
import { applyRunEvent, type RunEvent } from './run-events';
import { animationFrames, HIDDEN_FRAME_MS, runStream, type RunBody } from './run-stream';

const encoder = new TextEncoder();
const body: RunBody = {
  threadId: 't',
  runId: 'r',
  state: {},
  messages: [{ id: 'u', role: 'user', content: 'oi' }],
  tools: [],
  context: [],
  forwardedProps: {},
};
const immediate = { request: (cb: () => void) => (cb(), 1), cancel: () => undefined };

/** Runs a stream whose body arrives in exactly these byte chunks; gives the message it built. */
async function streamed(chunks: Uint8Array[], status = 200, answer?: string) {
  const fetch = async () =>
    answer !== undefined
      ? new Response(answer, { status, headers: { 'content-type': 'application/json' } })
      : new Response(
          new ReadableStream<Uint8Array>({
            start(controller) {
              for (const chunk of chunks) controller.enqueue(chunk);
              controller.close();
            },
          }),
          { status, headers: { 'content-type': 'text/event-stream' } },
        );
  const client = createApiClient({ baseUrl: '', fetch, currentToken: () => 'tok', target: new EventTarget() });
  let message: ChatMessage = { id: 'a', role: 'assistant', content: '', tools: [], streaming: true };
  const outcome = await runStream({
    path: '/chat/agui',
    body,
    signal: new AbortController().signal,
    requestStream: client.requestStream,
    frames: immediate,
    apply(events: RunEvent[]) {
      let ended = false;
      for (const event of events) {
        const effect = applyRunEvent(message, event);
        message = effect.message;
        ended ||= effect.ended;
      }
      return ended;
    },
  });
  return { outcome, message };
}

const bytes = (text: string) => encoder.encode(text);
const data = (event: object, end = '\n\n') => `data: ${JSON.stringify(event)}${end}`;
const text = (delta: string) => ({ type: 'TEXT_MESSAGE_CONTENT', delta });
const finished = data({ type: 'RUN_FINISHED' });

describe('a Run read from the wire', () => {
  const olá = bytes(data(text('olá')));
  const split = olá.indexOf(0xc3) + 1;
  it.each([
    ['a character split across chunks', [olá.slice(0, split), olá.slice(split), bytes(finished)], 'olá', 'ended'],
    ['a line that is not JSON', [bytes('data: {"type": \n\n'), bytes(data(text('b')) + finished)], 'b', 'ended'],
    ['CRLF framing', [bytes(data(text('x'), '\r\n\r\n') + data({ type: 'RUN_FINISHED' }, '\r\n\r\n'))], 'x', 'ended'],
    [
      'content when delta is absent',
      [bytes(data({ type: 'text_message_content', content: 'c' }) + finished)],
      'c',
      'ended',
    ],
    ['an unterminated last event', [bytes(data(text('a')) + `data: ${JSON.stringify(text('z'))}`)], 'a', 'incomplete'],
    ['no RUN_FINISHED', [bytes(data(text('parte')))], 'parte', 'incomplete'],
  ])('%s', async (_name, chunks, content, kind) => {
    const { outcome, message } = await streamed(chunks);
    expect(message.content).toBe(content);
    expect(outcome.kind).toBe(kind);
  });

  it.each([
    [401, '{"detail":"x"}', 'Sua sessão expirou. Entre novamente.'],
    [503, '{"detail":{"message":"Em manutenção."}}', 'Em manutenção.'],
    [500, '{}', 'Não foi possível enviar a mensagem (HTTP 500).'],
  ])('a refusal %i before the stream fails with its text', async (status, answer, expected) => {
    const { outcome } = await streamed([], status, answer);
    expect(outcome).toEqual({ kind: 'failed', message: expected });
  });

  it('builds tool calls by id and keeps RUN_ERROR’s message', async () => {
    const { message } = await streamed([
      bytes(
        data({ type: 'TOOL_CALL_START', toolCallId: 't1', toolCallName: 'view_board' }) +
          data({ type: 'TOOL_CALL_START', toolCallId: 't2' }) +
          data({ type: 'TOOL_CALL_ARGS', toolCallId: 't1', delta: '{"a":' }) +
          data({ type: 'TOOL_CALL_ARGS', toolCallId: 't1', delta: '1}' }) +
          data({ type: 'TOOL_CALL_RESULT', toolCallId: 't2', content: { ok: true } }) +
          data({ type: 'RUN_ERROR' }),
      ),
    ]);
    expect(message.tools).toEqual([
      { id: 't1', name: 'view_board', args: '{"a":1}' },
      { id: 't2', name: 'tool', args: '', result: '{\n  "ok": true\n}' },
    ]);
    expect(message.error).toBe('Quorvel interrompeu a transmissão.');
  });
});

describe('conversations on the device', () => {
  const setup = (items: Record<string, string>) => {
    const raw = createMemoryStorage();
    for (const [key, value] of Object.entries(items)) raw.setItem(key, value);
    return createAppStorage(() => raw);
  };
  let n = 0;
  const ids = () => `id${++n}`;

  it('gives a first visit the General conversation first and a new one', () => {
    const { list, activeId } = loadConversations(setup({}), 'u1', 1000, ids);
    expect(list.map((c) => c.title)).toEqual(['📌 Geral', 'Nova conversa']);
    expect(activeId).toBe('geral:u1');
  });

  it('migrates the legacy conversation once and re-keys "geral" with its messages', () => {
    const legacy = JSON.stringify([{ id: 'm', role: 'user', content: 'pergunta antiga', tools: [] }]);
    const storage = setup({
      arquiteto_thread_v1: 'old',
      arquiteto_chat_v1: legacy,
      [SESSIONS_KEY]: JSON.stringify([{ id: 'geral', title: 'x' }, 'lixo', { title: 'sem id' }]),
      'arquiteto_chat_v1:geral': legacy,
      arquiteto_chat_v1_outra: 'fica',
    });
    const { list } = loadConversations(storage, 'u1', 1000, ids);
    expect(list.map((c) => [c.id, c.title])).toEqual([
      ['geral:u1', '📌 Geral'],
      ['old', 'pergunta antiga'],
    ]);
    expect(storage.get('arquiteto_thread_v1')).toBeNull();
    expect(storage.get('arquiteto_chat_v1')).toBeNull();
    expect(storage.get('arquiteto_chat_v1_outra')).toBe('fica');
    expect(storage.get(chatKey('geral'))).toBeNull();
    expect(JSON.parse(storage.get(chatKey('geral:u1')) ?? '[]')).toHaveLength(1);
    expect(loadConversations(storage, 'u1', 2000, ids).list).toHaveLength(2);
  });

  it('gives stored messages whose conversation fell out of the list an entry again', () => {
    const said = JSON.stringify([{ id: 'm', role: 'user', content: 'onde estava aquilo?', tools: [] }]);
    const storage = setup({
      [SESSIONS_KEY]: JSON.stringify([{ id: 'geral:u1', title: 'x' }]),
      [chatKey('perdida')]: said,
      [chatKey('vazia')]: '[]',
      [chatKey('quebrada')]: '{nope',
    });
    const { list } = loadConversations(storage, 'u1', 1000, ids);
    expect(list.map((c) => [c.id, c.title])).toEqual([
      ['geral:u1', '📌 Geral'],
      ['perdida', 'onde estava aquilo?'],
    ]);
    expect(JSON.parse(storage.get(SESSIONS_KEY) ?? '[]')).toHaveLength(2);
  });

  it('reads corrupt JSON as empty and keeps the last 80 of 100 messages', () => {
    const storage = setup({ [SESSIONS_KEY]: '{nope', [chatKey('c')]: '"texto"' });
    const { list } = loadConversations(storage, null, 1, ids);
    expect(list[0]?.id).toBe('geral');
    const messages: ChatMessage[] = Array.from({ length: 100 }, (_, i) => ({
      id: `m${i}`,
      role: 'user',
      content: String(i),
      tools: [],
      streaming: true,
    }));
    writeMessages(storage, 'c', messages, list);
    const stored = JSON.parse(storage.get(chatKey('c')) ?? '[]') as ChatMessage[];
    expect(stored).toHaveLength(80);
    expect(stored[0]?.content).toBe('20');
    expect(stored[0]).not.toHaveProperty('streaming');
  });
});

describe('a full storage', () => {
  const said = (content: string): ChatMessage[] => [{ id: 'm', role: 'user', content, tools: [] }];
  const conversation = (id: string, updatedAt: number) => ({
    id,
    title: id,
    titleEdited: false,
    titled: false,
    updatedAt,
  });

  it('gives up the oldest conversations first, and says once when a write still fails', () => {
    resetStorageNotice();
    const notices: string[] = [];
    const off = onStorageWriteFailed(({ feature }) => notices.push(feature));
    const quota = createQuotaStorage(4_000);
    const storage = createAppStorage(() => quota);
    const list = [conversation('nova', 3), conversation('antiga', 1), conversation('media', 2)];
    expect(writeList(storage, list)).toBe(true);
    expect(writeMessages(storage, 'antiga', said('a'.repeat(2_000)), list)).toBe(true);
    expect(writeMessages(storage, 'media', said('b'.repeat(500)), list)).toBe(true);

    expect(writeMessages(storage, 'nova', said('c'.repeat(1_200)), list)).toBe(true);
    expect(storage.get(chatKey('antiga'))).toBeNull();
    expect(storage.get(chatKey('media'))).not.toBeNull();
    expect(notices).toEqual([]);

    const tooBig = said('d'.repeat(5_000));
    expect(writeMessages(storage, 'nova', tooBig, list)).toBe(false);
    expect(writeMessages(storage, 'nova', tooBig, list)).toBe(false);
    expect(notices).toEqual(['conversations']);
    expect(JSON.parse(storage.get(chatKey('nova')) ?? '[]')[0]?.content).toHaveLength(1_200);
    expect(quota.used()).toBeLessThanOrEqual(4_000);
    off();
  });
});

describe('the frames a Run draws in', () => {
  it('applies events in a hidden window, where animation frames never come', () => {
    vi.useFakeTimers();
    const frame = vi.spyOn(window, 'requestAnimationFrame').mockImplementation(() => 7);
    vi.spyOn(window, 'cancelAnimationFrame').mockImplementation(() => undefined);
    const drawn = vi.fn();
    animationFrames.request(drawn);
    vi.advanceTimersByTime(HIDDEN_FRAME_MS);
    expect(drawn).toHaveBeenCalledOnce();
    // A frame that does come draws once, and its fallback no more.
    animationFrames.request(drawn);
    (frame.mock.calls[1]?.[0] as FrameRequestCallback)(0);
    vi.advanceTimersByTime(HIDDEN_FRAME_MS);
    expect(drawn).toHaveBeenCalledTimes(2);
    vi.restoreAllMocks();
    vi.useRealTimers();
  });
});
