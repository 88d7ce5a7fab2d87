// The game endpoints, one typed method each. Every path ends in the signed-in
// user's id; lists and records are read through the answer-shape helpers so a
// 204, a null or an odd member never reaches a page as something else.
import { apiClient, apiPath, listOf, query, recordOf, type ApiClient } from '../core/api';
import type {
  AttributePoints,
  DailySurvival,
  ExpLogEntry,
  GameProfile,
  GameQuest,
  HuntCardLists,
  Mission,
  Penalty,
  RecurringQuest,
  Shadow,
  Skill,
} from './game-types';

export const EXP_LOG_LIMIT = 15;

export interface GameApi {
  getGameProfile(): Promise<GameProfile | null>;
  getGamePenalties(): Promise<Penalty[]>;
  /** `date` is a local calendar date, "YYYY-MM-DD". */
  getDailySurvival(date: string): Promise<DailySurvival | null>;
  getGameSkills(): Promise<Skill[]>;
  getGameShadows(): Promise<Shadow[]>;
  getGameMissions(): Promise<Mission[]>;
  /** Without a status, every quest. */
  getGameQuests(status?: string): Promise<GameQuest[]>;
  getGameExpLog(limit?: number): Promise<ExpLogEntry[]>;
  getRecurringQuests(): Promise<RecurringQuest[]>;
  getActiveHuntCards(): Promise<HuntCardLists>;
  /** Spends unspent attribute points; a refusal fails with the service's detail and keeps the session. */
  distributePoints(points: AttributePoints): Promise<void>;
}

/**
 * The methods throw at once, before any request, when nobody is signed in
 * (the user id is part of every path); service failures reject.
 */
export function createGameApi(api: ApiClient = apiClient): GameApi {
  const user = () => api.requireUserId();
  const list = <T extends object>(path: string) => api.request<unknown>(path).then((body) => listOf<T>(body));
  const record = <T extends object>(path: string) => api.request<unknown>(path).then((body) => recordOf<T>(body));

  return {
    getGameProfile: () => record<GameProfile>(apiPath`/game/profile/${user()}`),
    getGamePenalties: () => list<Penalty>(apiPath`/game/penalties/${user()}`),
    getDailySurvival: (date) => record<DailySurvival>(apiPath`/game/daily/${user()}/${date}`),
    getGameSkills: () => list<Skill>(apiPath`/game/skills/${user()}`),
    getGameShadows: () => list<Shadow>(apiPath`/game/shadows/${user()}`),
    getGameMissions: () => list<Mission>(apiPath`/game/missions/${user()}`),
    getGameQuests: (status) => list<GameQuest>(apiPath`/game/quests/${user()}` + query({ status })),
    getGameExpLog: (limit = EXP_LOG_LIMIT) => list<ExpLogEntry>(apiPath`/game/exp/${user()}` + query({ limit })),
    getRecurringQuests: () => list<RecurringQuest>(apiPath`/game/recurring/${user()}`),
    getActiveHuntCards: () =>
      record<{ to_do?: unknown; doing?: unknown }>('/game/pomodoro/active-cards').then((body) => ({
        to_do: listOf(body?.to_do),
        doing: listOf(body?.doing),
      })),
    async distributePoints(points) {
      await api.request(apiPath`/game/distribute-points/${user()}`, {
        method: 'POST',
        body: JSON.stringify({ points }),
        signOutOnUnauthorized: false,
      });
    },
  };
}

export const gameApi: GameApi = createGameApi();
