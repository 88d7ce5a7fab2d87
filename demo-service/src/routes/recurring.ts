import { randomUUID } from 'node:crypto';
import type { FastifyInstance, FastifyPluginAsync, FastifyReply, FastifyRequest } from 'fastify';
import { requireOwnAccount } from '../auth-guard.ts';
import type { RecurringQuest } from '../game-records.ts';
import { questFromSuggestion, refineWith, suggestFor } from '../recurring-planner.ts';
import {
  validatePlan,
  validateRefinement,
  validateStatusChange,
  validateSuggestion,
  type UserStatus,
} from '../recurring-validation.ts';
import type { Store } from '../state.ts';
import type { Issue } from '../validation.ts';

export interface RecurringRoutesOptions {
  store: Store;
  /** How long planning takes; a real planner thinks for a while. */
  planningDelayMs: number;
}

export const DEFAULT_PLANNING_DELAY_MS = 1000;
export const UNKNOWN_RECURRING = 'Meta recorrente não encontrada.';

type UserParams = { user: string };
type QuestParams = UserParams & { id: string };

/** The status changes a user may make: pause and resume, or finish an active quest. */
const ALLOWED: Record<string, readonly UserStatus[]> = {
  ACTIVE: ['PAUSED', 'COMPLETED'],
  PAUSED: ['ACTIVE'],
};

const invalid = (reply: FastifyReply, issues: Issue[]) => reply.code(422).send({ detail: issues });

/** Guards a route group: a signed-in user, and any {user} in the path must be that user. */
function guardUser(app: FastifyInstance): void {
  app.addHook('onRequest', app.requireUser);
  app.addHook('onRequest', requireOwnAccount);
}

const recurringOf = (store: Store, request: FastifyRequest) => store.dataOf(request.user!.user_id).game.recurring;

const eventData = (quest: RecurringQuest) => ({ recurring_id: quest.id, name: quest.title, status: quest.status });

/** /recurring: planning (suggest, refine) and creating or deleting a recurring quest. */
export const recurringRoutes: FastifyPluginAsync<RecurringRoutesOptions> = async (app, { store, planningDelayMs }) => {
  guardUser(app);
  const think = () => new Promise((resolve) => setTimeout(resolve, planningDelayMs));

  app.post('/suggest', async (request, reply) => {
    const checked = validatePlan(request.body);
    if (!checked.ok) return invalid(reply, checked.issues);
    await think();
    return { suggestions: suggestFor(checked.value) };
  });

  app.post('/refine', async (request, reply) => {
    const checked = validateRefinement(request.body);
    if (!checked.ok) return invalid(reply, checked.issues);
    const { plan, previous, feedback } = checked.value;
    await think();
    // Nothing left to adjust: plan again from the goal.
    return { suggestions: refineWith(previous.length > 0 ? previous : suggestFor(plan), feedback) };
  });

  app.post<{ Params: UserParams }>('/:user/create', async (request, reply) => {
    const checked = validateSuggestion(request.body);
    if (!checked.ok) return invalid(reply, checked.issues);
    const quest = questFromSuggestion(`rec-${randomUUID().slice(0, 8)}`, checked.value, app.clock.now());
    recurringOf(store, request).push(quest);
    app.events.publish(request.user!.user_id, 'QUEST', 'CREATED', eventData(quest));
    return reply.code(201).send(quest);
  });

  app.delete<{ Params: QuestParams }>('/:user/:id', async (request, reply) => {
    const list = recurringOf(store, request);
    const index = list.findIndex((quest) => quest.id === request.params.id);
    if (index < 0) return reply.code(404).send({ detail: UNKNOWN_RECURRING });
    const [quest] = list.splice(index, 1) as [RecurringQuest];
    app.events.publish(request.user!.user_id, 'QUEST', 'DELETED', eventData(quest));
    return reply.code(204).send();
  });
};

/** /game/recurring/{user}/{id}: the status a user sets on a recurring quest. */
export const recurringStatusRoutes: FastifyPluginAsync<{ store: Store }> = async (app, { store }) => {
  guardUser(app);
  app.put<{ Params: QuestParams }>('/recurring/:user/:id', async (request, reply) => {
    const checked = validateStatusChange(request.body);
    if (!checked.ok) return invalid(reply, checked.issues);
    const quest = recurringOf(store, request).find((item) => item.id === request.params.id);
    if (!quest) return reply.code(404).send({ detail: UNKNOWN_RECURRING });
    const next = checked.value;
    if (quest.status !== next) {
      if (!ALLOWED[quest.status]?.includes(next)) {
        return reply.code(409).send({ detail: `Uma meta ${quest.status} não pode passar a ${next}.` });
      }
      quest.status = next;
      const event = { ACTIVE: 'RESUMED', PAUSED: 'PAUSED', COMPLETED: 'COMPLETED' }[next];
      app.events.publish(request.user!.user_id, 'QUEST', event, eventData(quest));
    }
    return quest;
  });
};
