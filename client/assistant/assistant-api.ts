// The assistant page's service calls besides the Run (chat/run-stream.ts).
import { apiPath, recordOf, type ApiClient } from '../core/api';

/** An answer's members; anything that is not an object reads as none. */
const fields = (value: unknown): Record<string, unknown> => recordOf<Record<string, unknown>>(value) ?? {};

export interface GameFigures {
  level: number | null;
  stamina: number | null;
  staminaMax: number | null;
}

export interface BoardFigures {
  streakDays: number;
  completedWeek: number;
}

export interface PlatformStatus {
  configured: boolean;
  valid: boolean;
  user: string | null;
}

const num = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) ? value : null);
const text = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);

export function createAssistantApi(client: ApiClient) {
  const { request } = client;
  const post = (body: unknown) => ({ method: 'POST', body: JSON.stringify(body) });
  return {
    async chatTitle(userText: string, assistantText: string): Promise<string | null> {
      const answer = fields(await request('/chat/title', post({ user_text: userText, assistant_text: assistantText })));
      return text(answer.title);
    },
    async chatStatus(): Promise<boolean> {
      return fields(await request('/chat/status')).online === true;
    },
    async ttsStatus(): Promise<boolean> {
      return fields(await request('/chat/tts/status')).enabled === true;
    },
    async speech(textToRead: string, signal?: AbortSignal): Promise<Blob | null> {
      return await request<Blob | null>('/chat/tts', {
        ...post({ text: textToRead }),
        responseType: 'blob',
        signal,
        signOutOnUnauthorized: false,
      });
    },
    async gameFigures(): Promise<GameFigures> {
      const answer = fields(await request(apiPath`/game/profile/${client.requireUserId()}`));
      return { level: num(answer.level), stamina: num(answer.stamina_current), staminaMax: num(answer.stamina_max) };
    },
    async boardFigures(): Promise<BoardFigures> {
      const answer = fields(await request('/board/stats'));
      return { streakDays: num(answer.streak_days) ?? 0, completedWeek: num(answer.cards_completed_week) ?? 0 };
    },
    async platformStatus(): Promise<PlatformStatus> {
      const answer = fields(await request('/brightspace/status'));
      return { configured: answer.configured === true, valid: answer.valid === true, user: text(answer.user) };
    },
    async platformConnect(cookie: string): Promise<string> {
      const answer = fields(await request('/brightspace/session', post({ cookie })));
      return text(answer.user) ?? text(answer.unique_name) ?? '';
    },
    async platformDisconnect(): Promise<void> {
      await request('/brightspace/session', { method: 'DELETE' });
    },
  };
}

export type AssistantApi = ReturnType<typeof createAssistantApi>;
