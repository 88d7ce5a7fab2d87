import { randomUUID } from 'node:crypto';
import { requireOwnAccount } from '../auth-guard.ts';
import type { FastifyPluginAsync, FastifyRequest } from 'fastify';
import {
  checkDeploy,
  foundItem,
  invoke,
  ITEM_FOUND_AT,
  isIdle,
  newMission,
  rewardsOf,
  runningMissionOf,
  SHADOW_XP_PER_LEVEL,
  succeeds,
  type Invocation,
} from '../army.ts';
import type { Mission, Shadow } from '../game-records.ts';
import type { Store } from '../state.ts';

export interface ArmyRoutesOptions {
  store: Store;
}

export const SHADOW_NOT_FOUND = 'Automação não encontrada.';
export const SHADOW_BUSY = 'Esta automação já está em missão.';
/** Most entries one group dispatch takes. */
export const MAX_BULK_DEPLOY = 50;

type UserParams = { user: string };
type ShadowParams = { shadow: string };

/**
 * /game/shadows and /game/missions: activating automations, sending them on
 * missions and collecting the ones that returned. The service decides every
 * outcome; each change is published as a live event.
 */
export const armyRoutes: FastifyPluginAsync<ArmyRoutesOptions> = async (app, { store }) => {
  app.addHook('onRequest', app.requireUser);
  app.addHook('onRequest', requireOwnAccount);

  const gameOf = (request: FastifyRequest) => store.dataOf(request.user!.user_id).game;
  const publish = (request: FastifyRequest, type: string, event: string, metadata: Record<string, unknown>) =>
    app.events.publish(request.user!.user_id, type, event, metadata);
  // Only the signed-in account's shadows are found: another account's id is unknown here.
  const shadowOf = (request: FastifyRequest<{ Params: ShadowParams }>) =>
    gameOf(request).shadows.find((shadow) => shadow.id === request.params.shadow);

  const announce = (request: FastifyRequest, { shadow, promoted_to: to, from_rank: from }: Invocation) => {
    if (to)
      publish(request, 'SHADOW', 'PROMOTED', { shadow_id: shadow.id, name: shadow.name, from_rank: from, to_rank: to });
  };

  app.post<{ Params: ShadowParams }>('/shadows/:shadow/invoke', async (request, reply) => {
    const shadow = shadowOf(request);
    if (!shadow) return reply.code(404).send({ detail: SHADOW_NOT_FOUND });
    const invocation = invoke(shadow);
    publish(request, 'SHADOW', 'INVOKED', {
      shadow_id: shadow.id,
      name: shadow.name,
      loyalty_level: shadow.loyalty_level,
    });
    announce(request, invocation);
    return { ...shadow, ...(invocation.promoted_to ? { promoted_to: invocation.promoted_to } : {}) };
  });

  app.post<{ Params: UserParams; Querystring: { status_filter?: string } }>(
    '/shadows/:user/invoke-all',
    async (request, reply) => {
      const filter = request.query.status_filter ?? 'IDLE';
      if (filter !== 'IDLE' && filter !== 'ALL') {
        return reply.code(422).send({ detail: `Filtro desconhecido: ${filter}. Use IDLE ou ALL.` });
      }
      const game = gameOf(request);
      const chosen = game.shadows.filter((shadow) => filter === 'ALL' || isIdle(game, shadow));
      const invocations = chosen.map(invoke);
      const answer = {
        invoked: invocations.length,
        loyalty_gained: invocations.length,
        shadows: invocations.map(({ shadow, promoted_to: to }) => ({
          id: shadow.id,
          name: shadow.name,
          rank: shadow.rank,
          loyalty_level: shadow.loyalty_level,
          ...(to ? { promoted_to: to } : {}),
        })),
      };
      if (invocations.length > 0) publish(request, 'SHADOW', 'BULK_INVOKED', { invoked: invocations.length });
      invocations.forEach((invocation) => announce(request, invocation));
      return answer;
    },
  );

  /** Sends the shadow out, or tells why it cannot go. */
  const dispatch = (request: FastifyRequest, shadow: Shadow, body: unknown) => {
    const checked = checkDeploy(body);
    if (!checked.ok) return { status: 422, detail: checked.detail } as const;
    const game = gameOf(request);
    if (!isIdle(game, shadow)) return { status: 409, detail: SHADOW_BUSY } as const;
    const mission = newMission(`msn-${randomUUID()}`, shadow.id, checked.value, app.clock.now());
    game.missions.push(mission);
    publish(request, 'MISSION', 'DEPLOYED', {
      shadow_id: shadow.id,
      name: shadow.name,
      mission_type: mission.mission_type,
      completes_at: mission.completes_at,
    });
    return { status: 201, mission } as const;
  };

  app.post<{ Params: ShadowParams }>('/missions/:shadow/deploy', async (request, reply) => {
    const shadow = shadowOf(request);
    if (!shadow) return reply.code(404).send({ detail: SHADOW_NOT_FOUND });
    const result = dispatch(request, shadow, request.body);
    return result.status === 201
      ? reply.code(201).send(result.mission)
      : reply.code(result.status).send({ detail: result.detail });
  });

  app.post<{ Params: UserParams }>('/missions/deploy-bulk/:user', async (request, reply) => {
    const entries = request.body;
    if (!Array.isArray(entries) || entries.length === 0 || entries.length > MAX_BULK_DEPLOY) {
      return reply.code(422).send({ detail: `Envie uma lista de 1 a ${MAX_BULK_DEPLOY} missões.` });
    }
    const deployed: Mission[] = [];
    const failed: { shadow_id: unknown; detail: string }[] = [];
    for (const entry of entries as unknown[]) {
      const shadowId =
        typeof entry === 'object' && entry !== null ? (entry as { shadow_id?: unknown }).shadow_id : undefined;
      const shadow = gameOf(request).shadows.find((own) => own.id === shadowId);
      if (!shadow) {
        failed.push({ shadow_id: shadowId ?? null, detail: SHADOW_NOT_FOUND });
        continue;
      }
      const result = dispatch(request, shadow, entry);
      if (result.status === 201) deployed.push(result.mission);
      else failed.push({ shadow_id: shadow.id, detail: result.detail });
    }
    return { deployed, failed };
  });

  // Collects every mission that has returned by the service's clock.
  app.post('/missions/resolve', async (request) => {
    const game = gameOf(request);
    const now = app.clock.now().getTime();
    const outcomes = [];
    for (const shadow of game.shadows) {
      const mission = runningMissionOf(game, shadow.id);
      if (!mission || Date.parse(mission.completes_at) > now) continue;
      // Every mission of the shadow still marked running ends here, not only the one that counts.
      for (const stale of game.missions) {
        if (stale.shadow_id === shadow.id && stale.status === 'RUNNING') stale.status = 'COMPLETED';
      }
      const success = succeeds(shadow, mission);
      const rewards = success ? rewardsOf(shadow, mission) : {};
      game.profile.gold += rewards.gold ?? 0;
      if (rewards.shadow_xp) shadow.shadow_level += Math.floor(rewards.shadow_xp / SHADOW_XP_PER_LEVEL);
      if (rewards.exp_bonus) {
        game.exp_log.push({
          id: `exp-${randomUUID()}`,
          amount: rewards.exp_bonus,
          source: 'MISSION',
          source_detail: `Recompensa de missão: ${shadow.name}`,
          attributes_affected: {},
          created_at: new Date(now).toISOString(),
        });
      }
      outcomes.push({
        shadow_id: shadow.id,
        shadow_name: shadow.name,
        mission_type: mission.mission_type,
        success,
        rewards,
      });
      publish(request, 'MISSION', 'RESOLVED', {
        shadow_id: shadow.id,
        name: shadow.name,
        shadow_name: shadow.name,
        mission_type: mission.mission_type,
        success,
      });
      if (success && (rewards.item_chance ?? 0) >= ITEM_FOUND_AT) {
        const item = foundItem(`itm-${randomUUID()}`, shadow);
        game.inventory.push(item);
        publish(request, 'INVENTORY', 'ITEM_OBTAINED', { item_id: item.id, name: item.name, rarity: item.rarity });
      }
    }
    return { resolved_count: outcomes.length, outcomes };
  });
};
