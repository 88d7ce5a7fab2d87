import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import type { GameProfile } from '../src/account-data.ts';
import type { LiveEvent } from '../src/events.ts';
import type { InventoryItem, Mission, Shadow } from '../src/game-records.ts';
import { DEMO_ACCOUNT } from '../src/state.ts';
import { demoPlayerApp } from './helpers.ts';

const GAME = '/api/v1/game';
const TOKEN = 'tok-army';
const USER = DEMO_ACCOUNT.user_id;
const HOUR_MS = 60 * 60 * 1000;

const demoApp = () => demoPlayerApp(TOKEN);

const auth = { authorization: `Bearer ${TOKEN}` };
const get = async <T>(app: FastifyInstance, path: string) =>
  (await app.inject({ method: 'GET', url: `${GAME}${path}`, headers: auth })).json() as T;
const post = (app: FastifyInstance, path: string, payload?: unknown) =>
  app.inject({
    method: 'POST',
    url: `${GAME}${path}`,
    headers: { ...auth, 'content-type': 'application/json' },
    ...(payload === undefined ? {} : { payload: JSON.stringify(payload) }),
  });

const shadows = (app: FastifyInstance) => get<Shadow[]>(app, `/shadows/${USER}`);
const missions = (app: FastifyInstance) => get<Mission[]>(app, `/missions/${USER}`);
const running = async (app: FastifyInstance, shadowId: string) =>
  (await missions(app)).filter((mission) => mission.status === 'RUNNING' && mission.shadow_id === shadowId);

function recordEvents(app: FastifyInstance): LiveEvent[] {
  const seen: LiveEvent[] = [];
  app.events.subscribe(USER, (event) => seen.push(event));
  return seen;
}
const keys = (events: LiveEvent[]) => events.map((event) => `${event.event_type}.${event.event}`);

const advance = (app: FastifyInstance, ms: number) =>
  app.inject({ method: 'POST', url: '/__test/clock', payload: { advance_ms: ms } });

describe('the demo army', () => {
  it('seeds shadows of several ranks: one due, one away, three idle', async () => {
    const app = await demoApp();
    const list = await shadows(app);
    assert.deepEqual(new Set(list.map((shadow) => shadow.rank)), new Set(['A', 'B', 'C', 'D', 'E']));
    const now = Date.now();
    const away = (await missions(app)).filter((mission) => mission.status === 'RUNNING');
    assert.equal(away.filter((mission) => Date.parse(mission.completes_at) <= now).length, 1);
    assert.equal(away.filter((mission) => Date.parse(mission.completes_at) > now).length, 1);
    assert.equal(list.length - away.length, 3);
  });

  it('activating raises counter and loyalty; at the threshold the rank rises and SHADOW.PROMOTED is published', async () => {
    const app = await demoApp();
    const events = recordEvents(app);
    // The E-rank Escudeiro has loyalty 1; E rises at 2.
    const res = await post(app, '/shadows/shd-escudeiro/invoke');
    assert.equal(res.statusCode, 200);
    const body = res.json() as Shadow & { promoted_to?: string };
    assert.deepEqual([body.rank, body.loyalty_level, body.times_invoked, body.promoted_to], ['D', 2, 4, 'D']);
    assert.deepEqual(keys(events), ['SHADOW.INVOKED', 'SHADOW.PROMOTED']);
    assert.deepEqual(events[1]!.metadata, {
      shadow_id: 'shd-escudeiro',
      name: 'Escudeiro',
      from_rank: 'E',
      to_rank: 'D',
    });

    // Below the next threshold (D rises at 4): no promotion.
    await post(app, '/shadows/shd-escudeiro/invoke');
    assert.deepEqual(keys(events).slice(2), ['SHADOW.INVOKED']);
    assert.equal((await post(app, '/shadows/shd-nobody/invoke')).statusCode, 404);
  });

  it('invoke-all activates only the idle shadows and reports loyalty and promotions', async () => {
    const app = await demoApp();
    const events = recordEvents(app);
    const res = await post(app, `/shadows/${USER}/invoke-all?status_filter=IDLE`);
    assert.equal(res.statusCode, 200);
    const body = res.json() as {
      invoked: number;
      loyalty_gained: number;
      shadows: { name: string; promoted_to?: string }[];
    };
    assert.equal(body.invoked, 3);
    assert.equal(body.loyalty_gained, 3);
    assert.deepEqual(
      body.shadows.filter((shadow) => shadow.promoted_to).map((shadow) => [shadow.name, shadow.promoted_to]),
      [['Escudeiro', 'D']],
    );
    // The two shadows on missions were left alone.
    const after = await shadows(app);
    assert.equal(after.find((shadow) => shadow.id === 'shd-sentinela')!.loyalty_level, 4);
    assert.deepEqual(keys(events), ['SHADOW.BULK_INVOKED', 'SHADOW.PROMOTED']);
    assert.equal((await post(app, `/shadows/${USER}/invoke-all?status_filter=BUSY`)).statusCode, 422);
    assert.equal((await post(app, '/shadows/u-other/invoke-all')).statusCode, 403);
  });

  describe('dispatch is checked by the service', () => {
    const cases: [string, unknown, number][] = [
      ['an unknown kind', { mission_type: 'RAID', duration_hours: 2, difficulty: 1 }, 422],
      ['zero hours', { mission_type: 'RECON', duration_hours: 0, difficulty: 1 }, 422],
      ['fractional hours', { mission_type: 'RECON', duration_hours: 1.5, difficulty: 1 }, 422],
      ['a difficulty above 5', { mission_type: 'RECON', duration_hours: 2, difficulty: 9 }, 422],
      ['a list for a body', [], 422],
    ];
    for (const [name, body, status] of cases) {
      it(`refuses ${name} with ${status} and a detail text`, async () => {
        const app = await demoApp();
        const res = await post(app, '/missions/shd-vigia/deploy', body);
        assert.equal(res.statusCode, status);
        assert.equal(typeof res.json().detail, 'string');
        assert.deepEqual(await running(app, 'shd-vigia'), []);
      });
    }

    it('refuses a shadow already away (409) and an unknown one (404)', async () => {
      const app = await demoApp();
      const body = { mission_type: 'RECON', duration_hours: 2, difficulty: 1 };
      assert.equal((await post(app, '/missions/shd-sentinela/deploy', body)).statusCode, 409);
      assert.equal((await post(app, '/missions/shd-nobody/deploy', body)).statusCode, 404);
    });
  });

  it('a mission sent ends at the service clock plus its hours; client-sent rewards change nothing', async () => {
    const app = await demoApp();
    const events = recordEvents(app);
    const before = Date.now();
    const res = await post(app, '/missions/shd-vigia/deploy', {
      mission_type: 'DEFENSE',
      duration_hours: 6,
      difficulty: 4,
      rewards: { gold: 999_999 },
    });
    assert.equal(res.statusCode, 201);
    const [mission] = await running(app, 'shd-vigia');
    const ends = Date.parse(mission!.completes_at) - before;
    assert.ok(ends >= 6 * HOUR_MS && ends < 6 * HOUR_MS + 60_000);
    assert.deepEqual(keys(events), ['MISSION.DEPLOYED']);

    await advance(app, 6 * HOUR_MS + 60_000);
    const resolved = (await post(app, '/missions/resolve')).json() as {
      outcomes: { shadow_id: string; success: boolean; rewards: Record<string, number> }[];
    };
    const outcome = resolved.outcomes.find((entry) => entry.shadow_id === 'shd-vigia')!;
    // Level 8, rank B: power 14 ≥ 3 × 4.
    assert.deepEqual(outcome, {
      shadow_id: 'shd-vigia',
      shadow_name: 'Vigia do Calendário',
      mission_type: 'DEFENSE',
      success: true,
      rewards: { gold: 160, reputation: 4 },
    });
  });

  it('a group dispatch sends the idle shadows and lists the ones that cannot go', async () => {
    const app = await demoApp();
    const entry = (shadowId: string) => ({
      shadow_id: shadowId,
      mission_type: 'RECON',
      duration_hours: 2,
      difficulty: 1,
      rewards: {},
    });
    const res = await post(app, `/missions/deploy-bulk/${USER}`, [
      entry('shd-vigia'),
      entry('shd-sentinela'),
      entry('shd-mensageiro'),
    ]);
    assert.equal(res.statusCode, 200);
    const body = res.json() as { deployed: Mission[]; failed: { shadow_id: string }[] };
    assert.deepEqual(
      body.deployed.map((mission) => mission.shadow_id),
      ['shd-vigia', 'shd-mensageiro'],
    );
    assert.deepEqual(
      body.failed.map((failure) => failure.shadow_id),
      ['shd-sentinela'],
    );
    assert.equal((await post(app, `/missions/deploy-bulk/${USER}`, { shadow_id: 'shd-vigia' })).statusCode, 422);
    assert.equal((await post(app, '/missions/deploy-bulk/u-other', [entry('shd-escudeiro')])).statusCode, 403);
  });

  it('collecting resolves only what has returned, decides success, pays and frees the shadows', async () => {
    const app = await demoApp();
    const goldBefore = (await get<GameProfile>(app, `/profile/${USER}`)).gold;
    // The weakest shadow on the hardest defence fails (power 1 < 12).
    await post(app, '/missions/shd-escudeiro/deploy', { mission_type: 'DEFENSE', duration_hours: 1, difficulty: 4 });
    const events = recordEvents(app);

    const first = (await post(app, '/missions/resolve')).json() as {
      resolved_count: number;
      outcomes: { shadow_id: string; success: boolean; rewards: Record<string, number> }[];
    };
    // Only the seeded gathering was back.
    assert.equal(first.resolved_count, 1);
    assert.deepEqual(first.outcomes[0]!.rewards, { gold: 50, item_chance: 0.45 });
    assert.deepEqual(await running(app, 'shd-arquivista'), []);
    assert.equal((await get<GameProfile>(app, `/profile/${USER}`)).gold, goldBefore + 50);
    assert.deepEqual(keys(events), ['MISSION.RESOLVED']);
    assert.equal(events[0]!.metadata.success, true);

    await advance(app, 2 * HOUR_MS);
    const second = (await post(app, '/missions/resolve')).json() as typeof first;
    assert.deepEqual(
      second.outcomes.map((outcome) => [outcome.shadow_id, outcome.success, outcome.rewards]),
      [
        ['shd-sentinela', true, { gold: 160, reputation: 4 }],
        ['shd-escudeiro', false, {}],
      ],
    );
    assert.equal(events.at(-1)!.metadata.success, false);
    assert.equal((await post(app, '/missions/resolve')).json().resolved_count, 0);
  });

  it('a strong gatherer brings an item home and the inventory announces it', async () => {
    const app = await demoApp();
    // Rank A, level 11: power 19 against difficulty 1 → odds 1.
    await app.inject({ method: 'POST', url: '/__test/accounts/u-demo/game', payload: { missions: [] } });
    await post(app, '/missions/shd-sentinela/deploy', {
      mission_type: 'RESOURCE_GATHER',
      duration_hours: 1,
      difficulty: 1,
    });
    await advance(app, HOUR_MS);
    const events = recordEvents(app);
    await post(app, '/missions/resolve');
    assert.deepEqual(keys(events), ['MISSION.RESOLVED', 'INVENTORY.ITEM_OBTAINED']);
    const items = await get<InventoryItem[]>(app, `/inventory/${USER}`);
    assert.equal(items.at(-1)!.name, 'Fragmento de Cristal');
  });
});
