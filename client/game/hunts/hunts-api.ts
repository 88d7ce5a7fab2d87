// The focus session commands. The card lists come from the game api
// (`getActiveHuntCards`); the service's answers to these are not read.
import { apiClient, apiPath, type ApiClient } from '../../core/api';
import { gameApi, type GameApi } from '../game-api';

export interface HuntsApi extends Pick<GameApi, 'getActiveHuntCards'> {
  startHunt(cardId: string, plannedMinutes: number): Promise<void>;
  completeHunt(cardId: string, loggedMinutes: number): Promise<void>;
  abortHunt(session: {
    cardId: string;
    cardName: string;
    plannedMinutes: number;
    elapsedMinutes: number;
  }): Promise<void>;
  /** Moves the card to the board's Done column. */
  moveCardToDone(cardId: string): Promise<void>;
}

export function createHuntsApi(
  api: ApiClient = apiClient,
  game: Pick<GameApi, 'getActiveHuntCards'> = gameApi,
): HuntsApi {
  const post = async (path: string, body: object) => {
    await api.request(path, { method: 'POST', body: JSON.stringify(body) });
  };
  return {
    getActiveHuntCards: () => game.getActiveHuntCards(),
    startHunt: (cardId, plannedMinutes) =>
      post('/game/pomodoro/start', { card_id: cardId, planned_minutes: plannedMinutes }),
    completeHunt: (cardId, loggedMinutes) =>
      post('/game/pomodoro/complete', { card_id: cardId, logged_minutes: loggedMinutes, move_to_done: false }),
    abortHunt: ({ cardId, cardName, plannedMinutes, elapsedMinutes }) =>
      post('/game/pomodoro/abort', {
        card_id: cardId,
        card_name: cardName,
        planned_minutes: plannedMinutes,
        elapsed_minutes: elapsedMinutes,
      }),
    moveCardToDone: (cardId) => post(apiPath`/board/cards/${cardId}/move`, { list: 'Done' }),
  };
}

export const huntsApi: HuntsApi = createHuntsApi();
