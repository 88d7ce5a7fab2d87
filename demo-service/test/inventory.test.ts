import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import type { GameProfile } from '../src/account-data.ts';
import type { LiveEvent } from '../src/events.ts';
import type { InventoryItem } from '../src/game-records.ts';
import { DEMO_ACCOUNT } from '../src/state.ts';
import { demoPlayerApp } from './helpers.ts';

const GAME = '/api/v1/game';
const TOKEN = 'tok-items';
const USER = DEMO_ACCOUNT.user_id;

const demoApp = () => demoPlayerApp(TOKEN);

const auth = { authorization: `Bearer ${TOKEN}` };
const get = async <T>(app: FastifyInstance, path: string) =>
  (await app.inject({ method: 'GET', url: `${GAME}${path}`, headers: auth })).json() as T;
/** As the interface sends the item actions: equip with a JSON type and no body, sell one with neither. */
const post = (app: FastifyInstance, path: string, payload?: unknown, json = true) =>
  app.inject({
    method: 'POST',
    url: `${GAME}/inventory/${USER}${path}`,
    headers: json ? { ...auth, 'content-type': 'application/json' } : auth,
    ...(payload === undefined ? {} : { payload: JSON.stringify(payload) }),
  });

const items = (app: FastifyInstance) => get<InventoryItem[]>(app, `/inventory/${USER}`);
const gold = async (app: FastifyInstance) => (await get<GameProfile>(app, `/profile/${USER}`)).gold;

function recordEvents(app: FastifyInstance): LiveEvent[] {
  const seen: LiveEvent[] = [];
  app.events.subscribe(USER, (event) => seen.push(event));
  return seen;
}

describe('the demo inventory', () => {
  it('seeds every rarity and every kind, with a bonus from what is worn', async () => {
    const app = await demoApp();
    const held = await items(app);
    assert.deepEqual(
      new Set(held.map((item) => item.rarity)),
      new Set(['COMMON', 'UNCOMMON', 'RARE', 'EPIC', 'LEGENDARY']),
    );
    assert.deepEqual(
      new Set(held.map((item) => item.slot ?? item.item_type)),
      new Set(['weapon', 'armor', 'helmet', 'boots', 'accessory', 'rune', 'consumable']),
    );
    // The blade (FOR 3, AGI 1) and the hood (INT 2) are worn.
    assert.deepEqual(await get(app, `/equipment-bonus/${USER}`), { bonus: { FOR: 3, AGI: 1, INT: 2 } });
  });

  it('equipping a slot unequips the item that held it; unequipping frees it', async () => {
    const app = await demoApp();
    const events = recordEvents(app);
    const res = await post(app, '/equip/itm-adaga');
    assert.equal(res.statusCode, 200);
    const held = await items(app);
    const worn = (id: string) => held.find((item) => item.id === id)!.equipped;
    assert.deepEqual([worn('itm-adaga'), worn('itm-lamina'), worn('itm-capuz')], [true, false, true]);
    assert.deepEqual(events[0]!.metadata, {
      item_id: 'itm-adaga',
      name: 'Adaga Enferrujada',
      slot: 'weapon',
      replaced: 'itm-lamina',
    });

    assert.equal((await post(app, '/unequip/itm-capuz')).statusCode, 200);
    assert.deepEqual(await get(app, `/equipment-bonus/${USER}`), { bonus: { FOR: 1 } });
    assert.deepEqual(
      events.map((event) => `${event.event_type}.${event.event}`),
      ['INVENTORY.EQUIPPED', 'INVENTORY.UNEQUIPPED'],
    );
  });

  describe('refusals', () => {
    const cases: [string, string, unknown, number][] = [
      ['equipping an item without a slot', '/equip/itm-runa', undefined, 409],
      ['unequipping an item not worn', '/unequip/itm-adaga', undefined, 409],
      ['selling a worn item', '/sell/itm-lamina', undefined, 409],
      ['selling an unknown item', '/sell/itm-nada', undefined, 404],
      ['a bulk sale with a worn item', '/sell-bulk', { item_ids: ['itm-adaga', 'itm-lamina'] }, 409],
      ['a bulk sale with an unknown item', '/sell-bulk', { item_ids: ['itm-nada'] }, 404],
      ['a bulk sale without ids', '/sell-bulk', { item_ids: [] }, 422],
      [
        'a bulk sale of 101 ids',
        '/sell-bulk',
        { item_ids: Array.from({ length: 101 }, (_, i) => `itm-comum-${i + 1}`) },
        422,
      ],
    ];
    for (const [name, path, body, status] of cases) {
      it(`${name}: ${status} with a detail text, nothing sold`, async () => {
        const app = await demoApp();
        await app.inject({ method: 'POST', url: `/__test/accounts/${USER}/items`, payload: { count: 101 } });
        const before = await items(app);
        const res = await post(app, path, body);
        assert.equal(res.statusCode, status);
        assert.equal(typeof res.json().detail, 'string');
        assert.deepEqual(await items(app), before);
      });
    }
  });

  it('sells one item at its rarity price, with or without a JSON content type', async () => {
    const app = await demoApp();
    const start = await gold(app);
    const res = await post(app, '/sell/itm-anel', undefined, false);
    assert.equal(res.statusCode, 200);
    assert.deepEqual(res.json(), { gold_earned: 250, sold_count: 1, gold: start + 250 });
    assert.equal((await post(app, '/sell/itm-pocao')).json().gold_earned, 5);
    assert.equal(
      (await items(app)).some((item) => item.id === 'itm-anel' || item.id === 'itm-pocao'),
      false,
    );
  });

  it('a bulk sale pays each rarity its price once per distinct id', async () => {
    const app = await demoApp();
    const start = await gold(app);
    const events = recordEvents(app);
    const res = await post(app, '/sell-bulk', {
      item_ids: ['itm-cota', 'itm-botas', 'itm-runa', 'itm-adaga', 'itm-cota'],
    });
    assert.deepEqual(res.json(), { gold_earned: 100 + 15 + 40 + 5, sold_count: 4, gold: start + 160 });
    assert.deepEqual(events[0]!.metadata, { count: 4, gold: 160 });
  });

  it('the items control gives 250 plain items by default, numbered on from the last', async () => {
    const app = await demoApp();
    const give = (payload: object) => app.inject({ method: 'POST', url: `/__test/accounts/${USER}/items`, payload });
    assert.deepEqual((await give({})).json(), { added: 250, total: 259 });
    await post(app, '/sell-bulk', { item_ids: ['itm-comum-1'] });
    assert.deepEqual((await give({ count: 1 })).json(), { added: 1, total: 259 });
    const plain = (await items(app)).filter((item) => item.id.startsWith('itm-comum-'));
    assert.equal(plain.at(-1)!.id, 'itm-comum-251');
    assert.ok(plain.every((item) => item.rarity === 'COMMON' && !item.equipped));
    assert.equal((await give({ count: 0 })).statusCode, 422);
  });

  it('another account’s inventory answers 403', async () => {
    const app = await demoApp();
    const res = await app.inject({ method: 'POST', url: `${GAME}/inventory/u-other/sell/itm-adaga`, headers: auth });
    assert.equal(res.statusCode, 403);
    assert.equal(
      (await app.inject({ method: 'GET', url: `${GAME}/equipment-bonus/u-other`, headers: auth })).statusCode,
      403,
    );
  });
});
