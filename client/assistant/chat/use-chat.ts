// The assistant page's state: the conversations, the active one's messages and
// the one open Run. Refs hold the truth (events of a frame are applied to them
// at once); React state mirrors them for drawing. Storage writes of a
// streaming reply happen at most twice a second and are flushed when the Run
// ends, is stopped, the page hides or goes; after the page went, or the
// account changed, nothing is written any more.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { RequestStreamFunction } from '../../core/api';
import { raiseUnauthorized } from '../../core/base/events';
import type { AppStorage } from '../../core/storage';
import type { AssistantApi } from '../assistant-api';
import { isGeneral, NEW_TITLE, type ChatMessage, type Conversation } from './chat-types';
import {
  blankConversation,
  loadConversations,
  removeMessages,
  readMessages,
  writeActive,
  writeList,
  writeMessages,
} from './conversation-store';
import { applyRunEvent, type RunEvent } from './run-events';
import { animationFrames, runStream, type FrameScheduler } from './run-stream';

export const STOPPED_TEXT = 'Interrompido por você.';
export const NO_REPLY_TEXT = 'Não recebemos uma resposta. Tente novamente.';
export const CUT_SHORT_TEXT = 'A resposta foi interrompida antes do fim. Tente novamente.';
export const WRITE_INTERVAL_MS = 500;
export const TITLE_LIMIT = 60;

export interface ChatDeps {
  storage: AppStorage;
  api: Pick<AssistantApi, 'chatTitle'>;
  requestStream: RequestStreamFunction;
  userId: string | null;
  /** The signed-in user now: writes stop once it is another. */
  currentUserId: () => string | null;
  now: () => number;
  newId: () => string;
  frames?: FrameScheduler;
  /** A finished reply with text, to read aloud. */
  onReply?: (messageId: string, text: string) => void;
}

interface OpenRun {
  controller: AbortController;
  conversationId: string;
  placeholderId: string;
}

export interface Chat {
  conversations: Conversation[];
  activeId: string;
  messages: ChatMessage[];
  running: boolean;
  online: boolean | null;
  setOnline(online: boolean): void;
  send(text: string): boolean;
  retry(): void;
  stop(): void;
  newConversation(): void;
  select(id: string): void;
  rename(id: string, title: string): void;
  remove(id: string): void;
  /** Opens a conversation for a hand-over and sends `message` into it once no Run is open. */
  handOver(conversation: Omit<Conversation, 'id' | 'updatedAt'>, message: string, delayMs?: number): void;
}

export function useChat(deps: ChatDeps): Chat {
  const depsRef = useRef(deps);
  depsRef.current = deps;
  const [initial] = useState(() => loadConversations(deps.storage, deps.userId, deps.now(), deps.newId));
  const [conversations, setConversations] = useState(initial.list);
  const [activeId, setActiveId] = useState(initial.activeId);
  const [messages, setMessages] = useState(initial.messages);
  const [running, setRunning] = useState(false);
  const [online, setOnline] = useState<boolean | null>(null);

  const listRef = useRef(initial.list);
  const activeRef = useRef(initial.activeId);
  const messagesRef = useRef(initial.messages);
  const runRef = useRef<OpenRun | null>(null);
  const gone = useRef(false);
  const writeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const dirty = useRef(false);
  const pendingSend = useRef<{ conversationId: string; text: string; at: number } | null>(null);

  /** Writes are allowed while the page is here and its account is still signed in. */
  const mayWrite = () => !gone.current && depsRef.current.currentUserId() === depsRef.current.userId;

  const flushMessages = useCallback(() => {
    if (writeTimer.current !== null) clearTimeout(writeTimer.current);
    writeTimer.current = null;
    if (!dirty.current || !mayWrite()) return;
    dirty.current = false;
    writeMessages(depsRef.current.storage, activeRef.current, messagesRef.current, listRef.current);
  }, []);

  const setList = useCallback((next: Conversation[]) => {
    listRef.current = next;
    setConversations(next);
    if (mayWrite()) writeList(depsRef.current.storage, next);
  }, []);

  /** New messages for the active conversation; `soon` (while streaming) writes within WRITE_INTERVAL_MS. */
  const commit = useCallback(
    (next: ChatMessage[], soon = false) => {
      messagesRef.current = next;
      setMessages(next);
      dirty.current = true;
      if (!soon) return flushMessages();
      writeTimer.current ??= setTimeout(flushMessages, WRITE_INTERVAL_MS);
    },
    [flushMessages],
  );

  const activate = useCallback(
    (id: string, next: ChatMessage[]) => {
      flushMessages();
      activeRef.current = id;
      setActiveId(id);
      if (mayWrite()) writeActive(depsRef.current.storage, id);
      messagesRef.current = next;
      setMessages(next);
      dirty.current = true;
      flushMessages();
    },
    [flushMessages],
  );

  const touch = useCallback(
    (id: string, change: (c: Conversation) => Conversation) =>
      setList(listRef.current.map((c) => (c.id === id ? change(c) : c))),
    [setList],
  );

  const autoTitle = useCallback(
    (conversationId: string, userText: string, reply: string) => {
      const conversation = listRef.current.find((c) => c.id === conversationId);
      if (!conversation || conversation.titleEdited || conversation.titled || reply === '') return;
      depsRef.current.api.chatTitle(userText, reply).then(
        (title) => {
          if (gone.current) return;
          touch(conversationId, (c) =>
            c.titleEdited ? { ...c, titled: true } : { ...c, titled: true, ...(title ? { title } : {}) },
          );
        },
        () => !gone.current && touch(conversationId, (c) => ({ ...c, titled: true })),
      );
    },
    [touch],
  );

  const startRun = useCallback(
    (history: ChatMessage[]) => {
      if (runRef.current) return;
      const last = history[history.length - 1];
      if (!last || last.role !== 'user') return;
      const { newId, now, requestStream, frames = animationFrames } = depsRef.current;
      const conversation = listRef.current.find((c) => c.id === activeRef.current);
      if (!conversation) return;
      const placeholderId = newId();
      const controller = new AbortController();
      runRef.current = { controller, conversationId: conversation.id, placeholderId };
      setRunning(true);
      touch(conversation.id, (c) => ({ ...c, updatedAt: now() }));
      commit([...history, { id: placeholderId, role: 'assistant', content: '', tools: [], streaming: true }]);

      let reply = '';
      const update = (change: (m: ChatMessage) => ChatMessage, soon: boolean) => {
        const list = messagesRef.current;
        const index = list.findIndex((m) => m.id === placeholderId);
        if (index < 0) return;
        const next = list.slice();
        next[index] = change(list[index] as ChatMessage);
        commit(next, soon);
      };
      const apply = (events: RunEvent[]): boolean => {
        if (gone.current) return false;
        let ended = false;
        update((message) => {
          let current = message;
          for (const event of events) {
            const effect = applyRunEvent(current, event);
            current = effect.message;
            reply += effect.text;
            if (effect.online) setOnline(true);
            if (effect.unauthorized) raiseUnauthorized();
            if (effect.ended) ended = true;
          }
          return current;
        }, true);
        return ended;
      };
      const path = conversation.mestre ? '/chat/agui?mestre=1' : '/chat/agui';
      const body = {
        threadId: conversation.id,
        runId: newId(),
        state: {},
        messages: [{ id: last.id, role: 'user' as const, content: last.content }],
        tools: [] as [],
        context: [] as [],
        forwardedProps: {},
      };
      void runStream({ path, body, signal: controller.signal, requestStream, apply, frames }).then((outcome) => {
        if (runRef.current?.placeholderId === placeholderId) runRef.current = null;
        if (gone.current) return;
        let finished = false;
        update((message) => {
          const done: ChatMessage = { ...message, streaming: false, thinking: false };
          const empty = done.content === '' && done.tools.length === 0;
          if (outcome.kind === 'aborted') return { ...done, error: STOPPED_TEXT };
          if (outcome.kind === 'failed') return { ...done, error: outcome.message };
          if (done.error) return done;
          if (empty) return { ...done, error: NO_REPLY_TEXT };
          if (outcome.kind === 'incomplete') return { ...done, error: CUT_SHORT_TEXT };
          finished = true;
          return done;
        }, false);
        setRunning(false);
        if (finished && reply !== '') {
          autoTitle(conversation.id, last.content, reply);
          depsRef.current.onReply?.(placeholderId, reply);
        }
      });
    },
    [autoTitle, commit, touch],
  );

  const send = useCallback(
    (text: string): boolean => {
      const trimmed = text.trim();
      if (trimmed === '' || runRef.current) return false;
      startRun([...messagesRef.current, { id: depsRef.current.newId(), role: 'user', content: trimmed, tools: [] }]);
      return true;
    },
    [startRun],
  );

  const retry = useCallback(() => {
    if (runRef.current) return;
    const list = messagesRef.current;
    let index = list.length - 1;
    while (index >= 0 && list[index]?.role !== 'user') index--;
    if (index < 0) return;
    startRun(list.slice(0, index + 1));
  }, [startRun]);

  const stop = useCallback(() => runRef.current?.controller.abort(), []);

  const newConversation = useCallback(() => {
    if (runRef.current) return;
    const conversation = blankConversation(depsRef.current.newId(), depsRef.current.now());
    setList([conversation, ...listRef.current]);
    activate(conversation.id, []);
  }, [activate, setList]);

  const select = useCallback(
    (id: string) => {
      if (runRef.current || id === activeRef.current) return;
      if (!listRef.current.some((c) => c.id === id)) return;
      flushMessages();
      activate(id, readMessages(depsRef.current.storage, id));
    },
    [activate, flushMessages],
  );

  const rename = useCallback(
    (id: string, title: string) => {
      const trimmed = title.trim().slice(0, TITLE_LIMIT);
      const conversation = listRef.current.find((c) => c.id === id);
      if (!conversation || isGeneral(id) || trimmed === '' || trimmed === conversation.title) return;
      touch(id, (c) => ({ ...c, title: trimmed, titleEdited: true }));
    },
    [touch],
  );

  const remove = useCallback(
    (id: string) => {
      if (runRef.current || isGeneral(id)) return;
      if (mayWrite()) removeMessages(depsRef.current.storage, id);
      let next = listRef.current.filter((c) => c.id !== id);
      if (next.length === 0) next = [blankConversation(depsRef.current.newId(), depsRef.current.now(), NEW_TITLE)];
      setList(next);
      if (activeRef.current === id) {
        const first = next[0] as Conversation;
        dirty.current = false;
        activate(first.id, readMessages(depsRef.current.storage, first.id));
      }
    },
    [activate, setList],
  );

  // A hand-over that arrives during a Run waits for it: switching now would
  // take the Run's conversation out of view while its reply still streams.
  const queuedHandOvers = useRef<
    { fields: Omit<Conversation, 'id' | 'updatedAt'>; message: string; delayMs: number }[]
  >([]);
  const openHandOver = useCallback(
    (fields: Omit<Conversation, 'id' | 'updatedAt'>, message: string, delayMs: number) => {
      const conversation: Conversation = { ...fields, id: depsRef.current.newId(), updatedAt: depsRef.current.now() };
      setList([conversation, ...listRef.current]);
      activate(conversation.id, []);
      pendingSend.current = { conversationId: conversation.id, text: message, at: depsRef.current.now() + delayMs };
      setPendingTick((n) => n + 1);
    },
    [activate, setList],
  );
  const handOver = useCallback(
    (fields: Omit<Conversation, 'id' | 'updatedAt'>, message: string, delayMs = 0) => {
      if (runRef.current) queuedHandOvers.current.push({ fields, message, delayMs });
      else openHandOver(fields, message, delayMs);
    },
    [openHandOver],
  );
  useEffect(() => {
    if (running || gone.current) return;
    const next = queuedHandOvers.current.shift();
    if (next) openHandOver(next.fields, next.message, next.delayMs);
  }, [running, openHandOver]);

  // A hand-over's message goes out once its conversation is active and no Run is open.
  const [pendingTick, setPendingTick] = useState(0);
  useEffect(() => {
    const pending = pendingSend.current;
    if (!pending || running) return;
    if (activeRef.current !== pending.conversationId) {
      pendingSend.current = null;
      return;
    }
    const wait = Math.max(0, pending.at - depsRef.current.now());
    const timer = setTimeout(() => {
      if (pendingSend.current !== pending || runRef.current) return;
      pendingSend.current = null;
      send(pending.text);
    }, wait);
    return () => clearTimeout(timer);
  }, [pendingTick, running, activeId, send]);

  // Hiding the window flushes; leaving the page stops the Run, keeps its partial reply and writes nothing later.
  useEffect(() => {
    const onHide = () => document.visibilityState === 'hidden' && flushMessages();
    document.addEventListener('visibilitychange', onHide);
    return () => {
      document.removeEventListener('visibilitychange', onHide);
      const open = runRef.current;
      if (open) {
        const list = messagesRef.current.map((m) =>
          m.id === open.placeholderId ? { ...m, streaming: false, thinking: false, error: STOPPED_TEXT } : m,
        );
        messagesRef.current = list;
        dirty.current = true;
      }
      flushMessages();
      gone.current = true;
      open?.controller.abort();
      runRef.current = null;
    };
  }, [flushMessages]);

  return {
    conversations,
    activeId,
    messages,
    running,
    online,
    setOnline,
    send,
    retry,
    stop,
    newConversation,
    select,
    rename,
    remove,
    handOver,
  };
}
