// @vitest-environment node
// Every id the game's endpoint modules put into a path is one segment: "..",
// "." and "" are refused before anything is sent, and "/" stays inside it.
import { describe, expect, it } from 'vitest';
import { UnsafePathSegment, type ApiClient, type DirectRequest } from '../core/api';
import { createArmyApi } from './army/army-api';
import { createGameApi } from './game-api';
import { createHuntsApi } from './hunts/hunts-api';
import { createInventoryApi } from './inventory/inventory-api';
import { createQuestsApi } from './quests/quests-api';
import { createWishesApi } from './wishes/wishes-api';

function clients(userId = 'u1') {
  const paths: string[] = [];
  const api: ApiClient = {
    requireUserId: () => userId,
    request: async <T>(path: string) => {
      paths.push(path);
      return null as T;
    },
  };
  const direct: DirectRequest = async <T>(path: string) => {
    paths.push(path);
    return null as T | null;
  };
  const game = createGameApi(api);
  return {
    paths,
    game,
    army: createArmyApi(api),
    inventory: createInventoryApi(api, direct),
    quests: createQuestsApi(api),
    hunts: createHuntsApi(api, game),
    wishes: createWishesApi(api),
  };
}

type Apis = ReturnType<typeof clients>;

// Each call puts `id` into its path; `at` is where it lands with id "a/b".
const calls: [string, (apis: Apis, id: string) => Promise<unknown>, string][] = [
  ['daily record', ({ game }, id) => game.getDailySurvival(id), '/game/daily/u1/a%2Fb'],
  ['automation activated', ({ army }, id) => army.invokeShadow(id), '/game/shadows/a%2Fb/invoke'],
  ['mission sent', ({ army }, id) => army.deployMission(id), '/game/missions/a%2Fb/deploy'],
  ['item equipped', ({ inventory }, id) => inventory.equip(id), '/game/inventory/u1/equip/a%2Fb'],
  ['item unequipped', ({ inventory }, id) => inventory.unequip(id), '/game/inventory/u1/unequip/a%2Fb'],
  ['item sold', ({ inventory }, id) => inventory.sellOne(id), '/game/inventory/u1/sell/a%2Fb'],
  [
    'recurring quest paused',
    ({ quests }, id) => quests.updateRecurringQuest(id, { status: 'PAUSED' }),
    '/game/recurring/u1/a%2Fb',
  ],
  ['recurring quest deleted', ({ quests }, id) => quests.deleteRecurringQuest(id), '/recurring/u1/a%2Fb'],
  ['hunt card moved to Done', ({ hunts }, id) => hunts.moveCardToDone(id), '/board/cards/a%2Fb/move'],
  ['wish quests', ({ wishes }, id) => wishes.getWishQuests(id), '/game/wishes/u1/a%2Fb/quests'],
  ['wish paused', ({ wishes }, id) => wishes.updateWish(id, 'PAUSED'), '/game/wishes/u1/a%2Fb'],
  ['wish deleted', ({ wishes }, id) => wishes.deleteWish(id), '/game/wishes/u1/a%2Fb'],
];

describe('game endpoint paths', () => {
  it.each(calls)('%s keeps "a/b" inside one segment', async (_case, call, at) => {
    const apis = clients();
    await call(apis, 'a/b');
    expect(apis.paths).toEqual([at]);
  });

  it.each(calls.flatMap(([name, call]) => ['..', '.', ''].map((id) => [name, id, call] as const)))(
    '%s refuses the id "%s" and sends nothing',
    async (_case, id, call) => {
      const apis = clients();
      // Some methods throw at once, as they do without a signed-in user; either way nothing is sent.
      await expect(Promise.resolve().then(() => call(apis, id))).rejects.toThrow(UnsafePathSegment);
      expect(apis.paths).toEqual([]);
    },
  );

  it('refuses a user id the parser would resolve, too', async () => {
    const apis = clients('..');
    await expect(Promise.resolve().then(() => apis.game.getGameProfile())).rejects.toThrow(UnsafePathSegment);
    await expect(Promise.resolve().then(() => apis.wishes.deleteWish('w1'))).rejects.toThrow(UnsafePathSegment);
    expect(apis.paths).toEqual([]);
  });
});
