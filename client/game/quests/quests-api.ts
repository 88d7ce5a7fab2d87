// The recurring quest endpoints. Listing and status changes live under
// /game/recurring/, creation, deletion and the planning calls under /recurring/.
import { apiClient, apiPath, isRecord, listOf, query, type ApiClient } from '../../core/api';
import type { RecurringQuest, RecurringSuggestion } from '../game-types';

/** What a plan is made from: the goal, optional context and how many days it runs. */
export interface PlanRequest {
  goal: string;
  context: string;
  days: number;
}

export interface QuestsApi {
  /** Without a status, every recurring quest. */
  listRecurringQuests(status?: string): Promise<RecurringQuest[]>;
  suggestRecurringQuests(plan: PlanRequest): Promise<RecurringSuggestion[]>;
  refineRecurringQuests(
    plan: PlanRequest,
    previous: readonly RecurringSuggestion[],
    feedback: string,
  ): Promise<RecurringSuggestion[]>;
  /** Posts the suggestion back as the service sent it. */
  createRecurringQuest(suggestion: RecurringSuggestion): Promise<void>;
  updateRecurringQuest(id: string | number, patch: { status: string }): Promise<void>;
  deleteRecurringQuest(id: string | number): Promise<void>;
}

const suggestionsOf = (body: unknown) => listOf<RecurringSuggestion>(isRecord(body) ? body.suggestions : undefined);

export function createQuestsApi(api: ApiClient = apiClient): QuestsApi {
  const user = () => api.requireUserId();
  const post = (path: string, body: unknown) =>
    api.request<unknown>(path, { method: 'POST', body: JSON.stringify(body) });
  const planBody = ({ goal, context, days }: PlanRequest) => ({ goal, context, duration_days: days });

  return {
    listRecurringQuests: (status) =>
      api
        .request<unknown>(apiPath`/game/recurring/${user()}` + query({ status }))
        .then((body) => listOf<RecurringQuest>(body)),
    suggestRecurringQuests: (plan) => post('/recurring/suggest', planBody(plan)).then(suggestionsOf),
    refineRecurringQuests: (plan, previous, feedback) =>
      post('/recurring/refine', { ...planBody(plan), previous_suggestions: previous, feedback }).then(suggestionsOf),
    async createRecurringQuest(suggestion) {
      await post(apiPath`/recurring/${user()}/create`, suggestion);
    },
    async updateRecurringQuest(id, { status }) {
      await api.request(apiPath`/game/recurring/${user()}/${id}`, {
        method: 'PUT',
        body: JSON.stringify({ status }),
      });
    },
    async deleteRecurringQuest(id) {
      await api.request(apiPath`/recurring/${user()}/${id}`, { method: 'DELETE' });
    },
  };
}

export const questsApi: QuestsApi = createQuestsApi();
