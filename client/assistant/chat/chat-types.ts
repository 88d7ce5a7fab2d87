// What a conversation holds, on screen and on the device.

export interface ToolCall {
  id: string;
  name: string;
  /** The argument fragments, joined. */
  args: string;
  /** Absent until the result arrives. */
  result?: string;
}

export interface ChatMessage {
  id: string;
  role: 'user' | 'assistant';
  content: string;
  tools: ToolCall[];
  reasoning?: string;
  error?: string;
  /** The Run that fills this message is open; never stored. */
  streaming?: boolean;
  /** Between a reasoning start and end; never stored. */
  thinking?: boolean;
}

export interface Conversation {
  id: string;
  title: string;
  titleEdited: boolean;
  titled: boolean;
  /** Milliseconds since the epoch. */
  updatedAt: number;
  /** A guided (tutor) conversation. */
  mestre?: boolean;
}

/** A random UUID, or the time and a random base-36 text where the platform has none. */
export function newId(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  return `${Date.now()}-${Math.random().toString(36).slice(2, 10)}`;
}

export const GENERAL_TITLE = '📌 Geral';
export const NEW_TITLE = 'Nova conversa';

export const isGeneral = (id: string): boolean => id === 'geral' || id.startsWith('geral:');
export const generalId = (userId: string | null): string => (userId ? `geral:${userId}` : 'geral');
