// The conversations kept on the device: the list, the active id and each
// conversation's last messages, in the application storage within the
// conversations' budget. Reads validate every entry; writes go through
// storeWithEviction and give up the oldest conversations' messages first.
import type { AppStorage } from '../../core/storage';
import { storeWithEviction } from '../../core/storage';
import { GENERAL_TITLE, generalId, isGeneral, NEW_TITLE, type ChatMessage, type Conversation } from './chat-types';

export const SESSIONS_KEY = 'arquiteto_sessions_v1';
export const ACTIVE_KEY = 'arquiteto_active_v1';
export const CHAT_PREFIX = 'arquiteto_chat_v1:';
export const LEGACY_CHAT_KEY = 'arquiteto_chat_v1';
export const LEGACY_THREAD_KEY = 'arquiteto_thread_v1';

export const KEPT_MESSAGES = 80;
/** One conversation's stored messages, in characters. */
export const CONVERSATION_BUDGET = 262_144;
/** Every conversation's messages together (the storage budget table's line). */
export const CONVERSATIONS_BUDGET = 1_048_576;
/** A tool result longer than this is cut when stored. */
export const STORED_RESULT_CHARS = 8_000;
const FEATURE = 'conversations';

export const chatKey = (id: string) => `${CHAT_PREFIX}${id}`;

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

function parse(text: string | null): unknown {
  if (text === null) return null;
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

function conversationOf(value: unknown): Conversation | null {
  if (!isRecord(value) || typeof value.id !== 'string' || value.id === '') return null;
  return {
    id: value.id,
    title: typeof value.title === 'string' && value.title.trim() !== '' ? value.title : NEW_TITLE,
    titleEdited: value.titleEdited === true,
    titled: value.titled === true,
    updatedAt: typeof value.updatedAt === 'number' && Number.isFinite(value.updatedAt) ? value.updatedAt : 0,
    ...(value.mestre === true ? { mestre: true } : {}),
  };
}

function messageOf(value: unknown): ChatMessage | null {
  if (!isRecord(value) || (value.role !== 'user' && value.role !== 'assistant')) return null;
  const tools = Array.isArray(value.tools)
    ? value.tools.filter(isRecord).map((tool) => ({
        id: typeof tool.id === 'string' ? tool.id : '',
        name: typeof tool.name === 'string' ? tool.name : 'tool',
        args: typeof tool.args === 'string' ? tool.args : '',
        ...(typeof tool.result === 'string' ? { result: tool.result } : {}),
      }))
    : [];
  return {
    id: typeof value.id === 'string' && value.id !== '' ? value.id : `m-${Math.random().toString(36).slice(2)}`,
    role: value.role,
    content: typeof value.content === 'string' ? value.content : '',
    tools,
    ...(typeof value.reasoning === 'string' ? { reasoning: value.reasoning } : {}),
    ...(typeof value.error === 'string' ? { error: value.error } : {}),
  };
}

/** The stored list, entry by entry: what is not a conversation is left out, a repeated id counts once. */
export function readList(storage: AppStorage): Conversation[] {
  const value = parse(storage.get(SESSIONS_KEY));
  if (!Array.isArray(value)) return [];
  const seen = new Set<string>();
  return value.map(conversationOf).filter((c): c is Conversation => {
    if (!c || seen.has(c.id)) return false;
    seen.add(c.id);
    return true;
  });
}

export function readMessages(storage: AppStorage, id: string, key = chatKey(id)): ChatMessage[] {
  const value = parse(storage.get(key));
  return Array.isArray(value) ? value.map(messageOf).filter((m): m is ChatMessage => m !== null) : [];
}

const cut = (text: string, length: number) => (text.length > length ? `${text.slice(0, length - 1)}…` : text);

function titleFrom(messages: ChatMessage[], fallback: string): string {
  const first = messages.find((m) => m.role === 'user' && m.content.trim() !== '');
  return first ? cut(first.content.trim(), 40) : fallback;
}

export const blankConversation = (id: string, now: number, title = NEW_TITLE): Conversation => ({
  id,
  title,
  titleEdited: false,
  titled: false,
  updatedAt: now,
});

export interface LoadedConversations {
  list: Conversation[];
  activeId: string;
  messages: ChatMessage[];
}

/** The list as the page starts with it: migrated, re-keyed, the General conversation first; stored back. */
export function loadConversations(
  storage: AppStorage,
  userId: string | null,
  now: number,
  newId: () => string,
): LoadedConversations {
  let list = readList(storage);
  const known = new Set(list.map((c) => c.id));

  // The single conversation of an older version becomes one of the list.
  const legacyId = storage.get(LEGACY_THREAD_KEY);
  if (legacyId && legacyId.trim() !== '' && !known.has(legacyId)) {
    const legacy = readMessages(storage, legacyId, LEGACY_CHAT_KEY);
    list = [blankConversation(legacyId, now, titleFrom(legacy, 'Conversa anterior')), ...list];
    writeMessages(storage, legacyId, legacy, list);
    known.add(legacyId);
  }
  if (legacyId !== null) {
    storage.remove(LEGACY_CHAT_KEY);
    storage.remove(LEGACY_THREAD_KEY);
  }

  // Messages whose conversation fell out of the list are given an entry again.
  for (const key of storage.keys()) {
    if (!key.startsWith(CHAT_PREFIX)) continue;
    const id = key.slice(CHAT_PREFIX.length);
    if (id === '' || known.has(id)) continue;
    const messages = readMessages(storage, id);
    if (messages.length === 0) continue;
    list.push(blankConversation(id, 0, isGeneral(id) ? GENERAL_TITLE : titleFrom(messages, 'Conversa anterior')));
    known.add(id);
  }

  if (list.length === 0) list = [blankConversation(newId(), now)];

  const general = generalId(userId);
  if (userId && !known.has(general)) {
    const unscoped = list.find((c) => c.id === 'geral');
    if (unscoped) {
      unscoped.id = general;
      if (readMessages(storage, general).length === 0) {
        const old = storage.get(chatKey('geral'));
        if (old !== null) storeWithEviction(chatKey(general), old, { feature: FEATURE, storage });
      }
      storage.remove(chatKey('geral'));
    }
  }
  const present = list.find((c) => c.id === general);
  const rest = list.filter((c) => c.id !== general);
  const head: Conversation = present
    ? { ...present, title: GENERAL_TITLE, titleEdited: true }
    : { id: general, title: GENERAL_TITLE, titleEdited: true, titled: true, updatedAt: now };
  list = [head, ...rest];
  writeList(storage, list);

  const storedActive = storage.get(ACTIVE_KEY);
  const activeId = storedActive && list.some((c) => c.id === storedActive) ? storedActive : general;
  return { list, activeId, messages: readMessages(storage, activeId) };
}

/** Other conversations' message keys, oldest conversation first: what a write may give up. */
function evictableOf(storage: AppStorage, list: Conversation[], keep: string): string[] {
  const order = new Map(list.map((c) => [chatKey(c.id), c.updatedAt]));
  return storage
    .keys()
    .filter((key) => key.startsWith(CHAT_PREFIX) && key !== chatKey(keep))
    .sort((a, b) => (order.get(a) ?? -1) - (order.get(b) ?? -1));
}

export function writeList(storage: AppStorage, list: Conversation[]): boolean {
  return storeWithEviction(SESSIONS_KEY, JSON.stringify(list), {
    feature: FEATURE,
    storage,
    evictable: () => evictableOf(storage, list, ''),
  });
}

export function writeActive(storage: AppStorage, id: string): boolean {
  return storeWithEviction(ACTIVE_KEY, id, { feature: FEATURE, storage });
}

/** What is stored of the messages: the last 80, without the live marks, long results cut, within the budget. */
export function storedForm(messages: ChatMessage[]): string {
  let kept = messages.slice(-KEPT_MESSAGES).map(({ streaming: _s, thinking: _t, ...message }) => ({
    ...message,
    tools: message.tools.map((tool) =>
      tool.result !== undefined && tool.result.length > STORED_RESULT_CHARS
        ? { ...tool, result: cut(tool.result, STORED_RESULT_CHARS) }
        : tool,
    ),
  }));
  let text = JSON.stringify(kept);
  while (text.length > CONVERSATION_BUDGET && kept.length > 1) {
    kept = kept.slice(Math.max(1, Math.ceil(kept.length / 4)));
    text = JSON.stringify(kept);
  }
  if (text.length > CONVERSATION_BUDGET) {
    const [only] = kept;
    text = JSON.stringify(only ? [{ ...only, content: cut(only.content, CONVERSATION_BUDGET / 2), tools: [] }] : []);
  }
  return text;
}

/** Stores a conversation's messages; other conversations' messages go, oldest first, past the total budget. */
export function writeMessages(storage: AppStorage, id: string, messages: ChatMessage[], list: Conversation[]): boolean {
  const key = chatKey(id);
  const text = storedForm(messages);
  const others = evictableOf(storage, list, id);
  let total = text.length + key.length;
  for (const other of others) total += other.length + (storage.get(other)?.length ?? 0);
  for (const other of others) {
    if (total <= CONVERSATIONS_BUDGET) break;
    total -= other.length + (storage.get(other)?.length ?? 0);
    storage.remove(other);
  }
  return storeWithEviction(key, text, { feature: FEATURE, storage, evictable: () => evictableOf(storage, list, id) });
}

export function removeMessages(storage: AppStorage, id: string): void {
  storage.remove(chatKey(id));
}
