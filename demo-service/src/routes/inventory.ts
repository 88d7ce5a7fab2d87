import { requireOwnAccount } from '../auth-guard.ts';
import type { FastifyPluginAsync, FastifyReply, FastifyRequest } from 'fastify';
import { checkSale, equip, equipmentBonus, SALE_PRICES } from '../inventory.ts';
import type { InventoryItem } from '../game-records.ts';
import type { Store } from '../state.ts';

export interface InventoryRoutesOptions {
  store: Store;
}

export const ITEM_NOT_FOUND = 'Item não encontrado.';

type UserParams = { user: string };
type ItemParams = UserParams & { item: string };

/**
 * /game/inventory and /game/equipment-bonus: the items held, equipping them
 * (one per slot) and selling them for gold at the price of their rarity.
 */
export const inventoryRoutes: FastifyPluginAsync<InventoryRoutesOptions> = async (app, { store }) => {
  app.addHook('onRequest', app.requireUser);
  app.addHook('onRequest', requireOwnAccount);

  const gameOf = (request: FastifyRequest) => store.dataOf(request.user!.user_id).game;
  const publish = (request: FastifyRequest, event: string, metadata: Record<string, unknown>) =>
    app.events.publish(request.user!.user_id, 'INVENTORY', event, metadata);
  const itemOf = (request: FastifyRequest<{ Params: ItemParams }>) =>
    gameOf(request).inventory.find((item) => item.id === request.params.item);
  const notFound = (reply: FastifyReply) => reply.code(404).send({ detail: ITEM_NOT_FOUND });

  /** Removes the items from the account and pays for them. */
  const sell = (request: FastifyRequest, sold: InventoryItem[]) => {
    const game = gameOf(request);
    const gold = sold.reduce((sum, item) => sum + SALE_PRICES[item.rarity], 0);
    const ids = new Set(sold.map((item) => item.id));
    game.inventory = game.inventory.filter((item) => !ids.has(item.id));
    game.profile.gold += gold;
    publish(request, 'ITEMS_SOLD', { count: sold.length, gold, ...(sold.length === 1 ? { name: sold[0]!.name } : {}) });
    return { gold_earned: gold, sold_count: sold.length, gold: game.profile.gold };
  };

  app.get<{ Params: UserParams }>('/inventory/:user', async (request) => gameOf(request).inventory);
  app.get<{ Params: UserParams }>('/equipment-bonus/:user', async (request) => ({
    bonus: equipmentBonus(gameOf(request).inventory),
  }));

  app.post<{ Params: ItemParams }>('/inventory/:user/equip/:item', async (request, reply) => {
    const item = itemOf(request);
    if (!item) return notFound(reply);
    if (!item.slot) return reply.code(409).send({ detail: `${item.name} não é um item que se equipa.` });
    const previous = equip(gameOf(request).inventory, item);
    publish(request, 'EQUIPPED', {
      item_id: item.id,
      name: item.name,
      slot: item.slot,
      replaced: previous?.id ?? null,
    });
    return item;
  });

  app.post<{ Params: ItemParams }>('/inventory/:user/unequip/:item', async (request, reply) => {
    const item = itemOf(request);
    if (!item) return notFound(reply);
    if (!item.equipped) return reply.code(409).send({ detail: `${item.name} não está equipado.` });
    item.equipped = false;
    publish(request, 'UNEQUIPPED', { item_id: item.id, name: item.name, slot: item.slot });
    return item;
  });

  app.post<{ Params: ItemParams }>('/inventory/:user/sell/:item', async (request, reply) => {
    const item = itemOf(request);
    if (!item) return notFound(reply);
    if (item.equipped) return reply.code(409).send({ detail: `${item.name} está equipado; remova antes de vender.` });
    return sell(request, [item]);
  });

  app.post<{ Params: UserParams }>('/inventory/:user/sell-bulk', async (request, reply) => {
    const game = gameOf(request);
    const checked = checkSale(game.inventory, request.body);
    if (!checked.ok) return reply.code(checked.status).send({ detail: checked.detail });
    const ids = new Set(checked.ids);
    return sell(
      request,
      game.inventory.filter((item) => ids.has(item.id)),
    );
  });
};
