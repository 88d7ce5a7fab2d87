import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import type { AccountData, BoardCard, BoardColumn, GameProfile } from '../src/account-data.ts';
import { calendarDate, demoGame } from '../src/demo-game.ts';
import type { LiveEvent } from '../src/events.ts';
import type { ExpLogEntry, GameQuest, Mission, Shadow } from '../src/game-records.ts';
import { activeHuntCards } from '../src/hunt-cards.ts';
import { DEMO_ACCOUNT } from '../src/state.ts';
import { makeApp } from './helpers.ts';

const GAME = '/api/v1/game';
const DEMO_TOKEN = 'tok-demo';
const DAY_MS = 24 * 60 * 60 * 1000;

/** A test-mode service with a session for the demo account. */
async function demoApp(): Promise<FastifyInstance> {
  const app = await makeApp({ testMode: true });
  const res = await app.inject({
    method: 'POST',
    url: '/__test/sessions',
    payload: { token: DEMO_TOKEN, user_id: DEMO_ACCOUNT.user_id, email: DEMO_ACCOUNT.email, name: DEMO_ACCOUNT.name },
  });
  assert.equal(res.statusCode, 201);
  return app;
}

const get = (app: FastifyInstance, path: string, token = DEMO_TOKEN) =>
  app.inject({ method: 'GET', url: `${GAME}${path}`, headers: { authorization: `Bearer ${token}` } });

const distribute = (app: FastifyInstance, payload: unknown, user: string = DEMO_ACCOUNT.user_id) =>
  app.inject({
    method: 'POST',
    url: `${GAME}/distribute-points/${user}`,
    headers: { authorization: `Bearer ${DEMO_TOKEN}`, 'content-type': 'application/json' },
    payload: JSON.stringify(payload),
  });

const profileOf = async (app: FastifyInstance) =>
  (await get(app, `/profile/${DEMO_ACCOUNT.user_id}`)).json() as GameProfile;

/** Collects the live events published for the demo account from now on. */
function recordEvents(app: FastifyInstance): LiveEvent[] {
  const seen: LiveEvent[] = [];
  app.events.subscribe(DEMO_ACCOUNT.user_id, (event) => seen.push(event));
  return seen;
}

const READS = ['profile', 'penalties', 'skills', 'shadows', 'missions', 'recurring', 'quests', 'exp'].map(
  (record) => (user: string) => `/${record}/${user}`,
);
READS.push(
  (user) => `/quests/${user}?status=ACTIVE`,
  (user) => `/daily/${user}/2031-03-09`,
);

describe('game reads belong to the signed-in user', () => {
  for (const path of READS) {
    const shown = path(':user');
    it(`${shown}: 200 for the own id, 403 with a detail text for another, 401 without a session`, async () => {
      const app = await demoApp();
      assert.equal((await get(app, path(DEMO_ACCOUNT.user_id))).statusCode, 200);

      const other = await get(app, path('u-someone-else'));
      assert.equal(other.statusCode, 403);
      assert.equal(typeof other.json().detail, 'string');
      assert.match(other.json().detail, /\S/);

      const anonymous = await app.inject({ method: 'GET', url: `${GAME}${path(DEMO_ACCOUNT.user_id)}` });
      assert.equal(anonymous.statusCode, 401);
    });
  }

  it('refuses to distribute points for another user, leaving both accounts alone', async () => {
    const app = await demoApp();
    const before = await profileOf(app);
    const res = await distribute(app, { points: { FOR: 1 } }, 'u-someone-else');
    assert.equal(res.statusCode, 403);
    assert.deepEqual(await profileOf(app), before);
  });
});

describe('distributing attribute points', () => {
  // The demo player has 3 unspent points.
  const rejected: Array<[string, unknown, 'list' | 'text']> = [
    ['an unknown code', { points: { STR: 1 } }, 'list'],
    ['a lower-case code', { points: { for: 1 } }, 'list'],
    ['a zero count', { points: { FOR: 0 } }, 'list'],
    ['a negative count', { points: { AGI: -1 } }, 'list'],
    ['a fractional count', { points: { INT: 1.5 } }, 'list'],
    ['a count written as text', { points: { PER: '1' } }, 'list'],
    ['one good and one bad entry', { points: { FOR: 1, VIT: 0 } }, 'list'],
    ['an empty points object', { points: {} }, 'list'],
    ['no points member', { FOR: 1 }, 'list'],
    ['points as a list', { points: [['FOR', 1]] }, 'list'],
    ['a body that is a list', [{ points: { FOR: 1 } }], 'list'],
    ['more points than unspent in one attribute', { points: { FOR: 4 } }, 'text'],
    ['more points than unspent over several', { points: { FOR: 2, INT: 2 } }, 'text'],
  ];
  for (const [name, payload, shape] of rejected) {
    it(`rejects ${name} with 422, changing nothing and announcing nothing`, async () => {
      const app = await demoApp();
      const before = await profileOf(app);
      const events = recordEvents(app);
      const res = await distribute(app, payload);
      assert.equal(res.statusCode, 422);
      const { detail } = res.json() as { detail: unknown };
      if (shape === 'text') {
        assert.equal(typeof detail, 'string');
        assert.match(detail as string, /3/, 'the text says how many points are available');
      } else {
        assert.ok(Array.isArray(detail) && detail.length > 0, 'a detail list of problems');
        for (const item of detail as Array<{ loc: unknown; msg: unknown }>) {
          assert.ok(Array.isArray(item.loc), 'each problem names where it is');
          assert.equal(typeof item.msg, 'string');
        }
      }
      assert.deepEqual(await profileOf(app), before);
      assert.deepEqual(events, []);
    });
  }

  it('adds the points to the attributes, spends them, raises max energy for FOR and tells the page', async () => {
    const app = await demoApp();
    const before = await profileOf(app);
    const logBefore = (await get(app, `/exp/${DEMO_ACCOUNT.user_id}?limit=200`)).json() as ExpLogEntry[];
    const events = recordEvents(app);

    const res = await distribute(app, { points: { FOR: 1, INT: 2 } });
    assert.equal(res.statusCode, 200);
    const answered = res.json() as GameProfile;
    assert.deepEqual(answered, {
      ...before,
      attributes: { ...before.attributes, FOR: before.attributes.FOR + 1, INT: before.attributes.INT + 2 },
      unspent_points: before.unspent_points - 3,
      stamina_max: before.stamina_max! + 5,
    });
    assert.deepEqual(await profileOf(app), answered);

    assert.equal(events.length, 1);
    assert.equal(events[0]!.event_type, 'EXP');
    assert.equal(events[0]!.event, 'POINTS_DISTRIBUTED');
    assert.deepEqual(events[0]!.metadata, { points: { FOR: 1, INT: 2 }, unspent_points: 0 });

    // Nothing was earned or lost: the points log stays as it was.
    assert.deepEqual((await get(app, `/exp/${DEMO_ACCOUNT.user_id}?limit=200`)).json(), logBefore);
    // With every point spent, the next one is refused.
    assert.equal((await distribute(app, { points: { AGI: 1 } })).statusCode, 422);
  });
});

describe('active hunt cards from the board', () => {
  const column = (name: string, cards: Array<Partial<BoardCard> & Pick<BoardCard, 'id' | 'title'>>): BoardColumn => ({
    id: `col-${name}`,
    name,
    cards: cards.map((card) => ({
      difficulty: null,
      desc: '',
      due: null,
      due_complete: false,
      labels: [],
      list: name,
      minutes: 0,
      ...card,
    })),
  });

  it('names each card with its difficulty mark and keeps To Do and Doing apart, in board order', () => {
    const due = '2031-03-08T12:00:00.000Z';
    const lists = activeHuntCards({
      labels: [],
      columns: [
        column('Done', [{ id: 'c-done', title: 'Feita', difficulty: 2 }]),
        column('Doing', [
          {
            id: 'c-b',
            title: 'Escrever (rascunho)',
            difficulty: 13,
            desc: 'detalhes',
            due,
            labels: [
              { id: 'l1', name: 'Estudo', color: 'green' },
              { id: 'l2', name: 'Urgente', color: 'red' },
            ],
            minutes: 35,
          },
          { id: 'c-c', title: 'Sem dificuldade', due_complete: true },
        ]),
        column('To Do', [{ id: 'c-a', title: 'Ler', difficulty: 1 }]),
      ],
    });
    assert.deepEqual(lists.to_do, [
      {
        id: 'c-a',
        name: '(1) Ler',
        desc: '',
        due: null,
        dueComplete: false,
        labels: [],
        list_name: 'To Do',
        minutes_logged: 0,
      },
    ]);
    assert.deepEqual(lists.doing, [
      {
        id: 'c-b',
        name: '(13) Escrever (rascunho)',
        desc: 'detalhes',
        due,
        dueComplete: false,
        labels: ['Estudo', 'Urgente'],
        list_name: 'Doing',
        minutes_logged: 35,
      },
      {
        id: 'c-c',
        name: 'Sem dificuldade',
        desc: '',
        due: null,
        dueComplete: true,
        labels: [],
        list_name: 'Doing',
        minutes_logged: 0,
      },
    ]);
  });

  it("answers the account's own board: the demo's overdue Doing card, nothing for a new account", async () => {
    const app = await demoApp();
    const demo = (await get(app, '/pomodoro/active-cards')).json() as ReturnType<typeof activeHuntCards>;
    const resumo = demo.doing.find((card) => card.id === 'card-resumo');
    assert.equal(resumo?.name, '(5) Escrever o resumo do artigo');
    assert.ok(Date.parse(resumo.due!) < app.clock.now().getTime(), 'the card is overdue');
    assert.deepEqual(
      new Set([...demo.to_do, ...demo.doing].map((card) => card.list_name)),
      new Set(['To Do', 'Doing']),
    );

    await app.inject({
      method: 'POST',
      url: '/__test/sessions',
      payload: { token: 'tok-new', user_id: 'u-new', email: 'new@example.com', name: 'Nova' },
    });
    assert.deepEqual((await get(app, '/pomodoro/active-cards', 'tok-new')).json(), { to_do: [], doing: [] });
    assert.equal((await app.inject({ method: 'GET', url: `${GAME}/pomodoro/active-cards` })).statusCode, 401);
  });
});

describe('points log', () => {
  const cases: Array<[string, string, number]> = [
    ['without a limit', '', 15],
    ['with limit 3', '?limit=3', 3],
    ['with limit 0, raised to 1', '?limit=0', 1],
    ['with a negative limit, raised to 1', '?limit=-5', 1],
    ['with limit 5000, the whole log (under 200)', '?limit=5000', 25],
  ];
  for (const [name, query, size] of cases) {
    it(`answers ${size} entries, newest first, ${name}`, async () => {
      const app = await demoApp();
      const res = await get(app, `/exp/${DEMO_ACCOUNT.user_id}${query}`);
      assert.equal(res.statusCode, 200);
      const log = res.json() as ExpLogEntry[];
      assert.equal(log.length, size);
      const times = log.map((entry) => Date.parse(entry.created_at));
      assert.deepEqual(
        times,
        [...times].sort((a, b) => b - a),
      );
    });
  }

  it('starts with the newest entries, whatever order they were stored in', async () => {
    const app = await demoApp();
    const all = (await get(app, `/exp/${DEMO_ACCOUNT.user_id}?limit=200`)).json() as ExpLogEntry[];
    const three = (await get(app, `/exp/${DEMO_ACCOUNT.user_id}?limit=3`)).json() as ExpLogEntry[];
    assert.deepEqual(three, all.slice(0, 3));
    const newest = Math.max(...all.map((entry) => Date.parse(entry.created_at)));
    assert.equal(Date.parse(three[0]!.created_at), newest);
  });

  it('puts, of entries stamped alike, the one recorded later first', async () => {
    const app = await demoApp();
    const entry = (id: string, created_at: string) => ({
      id,
      amount: 10,
      source: 'CARD_COMPLETED',
      source_detail: null,
      attributes_affected: {},
      created_at,
    });
    const exp_log = [
      entry('level-card', '2031-03-09T10:00:00.000Z'),
      entry('level-up', '2031-03-09T10:00:00.000Z'),
      entry('older', '2031-03-08T10:00:00.000Z'),
      entry('newest', '2031-03-09T11:00:00.000Z'),
    ];
    await app.inject({ method: 'POST', url: `/__test/accounts/${DEMO_ACCOUNT.user_id}/game`, payload: { exp_log } });
    const log = (await get(app, `/exp/${DEMO_ACCOUNT.user_id}`)).json() as ExpLogEntry[];
    assert.deepEqual(
      log.map((item) => item.id),
      ['newest', 'level-up', 'level-card', 'older'],
    );
  });

  it('rejects a limit that is not a whole number with 422', async () => {
    const app = await demoApp();
    for (const limit of ['dez', '2.5']) {
      const res = await get(app, `/exp/${DEMO_ACCOUNT.user_id}?limit=${limit}`);
      assert.equal(res.statusCode, 422, limit);
      assert.ok(Array.isArray(res.json().detail), `a detail list for ${limit}`);
    }
  });
});

describe('daily activity by date', () => {
  for (const date of ['2026-02-30', '2026-13-01', '2026-2-3', '20260203', 'hoje', '2026-02-03T00:00']) {
    it(`rejects ${date} with 422`, async () => {
      const app = await demoApp();
      const res = await get(app, `/daily/${DEMO_ACCOUNT.user_id}/${encodeURIComponent(date)}`);
      assert.equal(res.statusCode, 422);
      assert.ok(Array.isArray(res.json().detail), 'a detail list');
    });
  }

  it('reports the streak days as met and a day without activity as not met', async () => {
    const app = await demoApp();
    const day = (offset: number) => calendarDate(new Date(app.clock.now().getTime() + offset * DAY_MS));
    const yesterday = (await get(app, `/daily/${DEMO_ACCOUNT.user_id}/${day(-1)}`)).json();
    assert.equal(yesterday.target_met, true);
    assert.ok(yesterday.cards_completed > 0, 'a met day completed cards');
    for (const quiet of [day(0), '2001-01-01']) {
      assert.deepEqual((await get(app, `/daily/${DEMO_ACCOUNT.user_id}/${quiet}`)).json(), {
        target_met: false,
        cards_completed: 0,
      });
    }
  });
});

describe('calendar days at night in São Paulo', () => {
  // 22:00 on 5 January in São Paulo is already 6 January in UTC.
  const night = new Date('2027-01-06T01:00:00Z');

  it('seeds the streak on the days before the local today and leaves today without activity', () => {
    const { daily } = demoGame(night);
    assert.equal(daily['2027-01-05'], undefined);
    assert.equal(daily['2027-01-04']?.target_met, true);
    assert.equal(daily['2027-01-06'], undefined);
  });

  it('names the local date of a moment, which completions and the seed use', () => {
    for (const [moment, date] of [
      ['2027-01-06T01:00:00Z', '2027-01-05'],
      ['2027-01-06T02:59:59Z', '2027-01-05'],
      ['2027-01-06T03:00:00Z', '2027-01-06'],
      ['2027-01-05T12:00:00Z', '2027-01-05'],
    ] as const) {
      assert.equal(calendarDate(new Date(moment)), date, moment);
    }
  });
});

describe('quests', () => {
  it('filters by status and reports lateness as of the service clock', async () => {
    const app = await demoApp();
    const all = (await get(app, `/quests/${DEMO_ACCOUNT.user_id}`)).json() as GameQuest[];
    const active = (await get(app, `/quests/${DEMO_ACCOUNT.user_id}?status=ACTIVE`)).json() as GameQuest[];
    assert.ok(active.length > 0 && active.length < all.length, 'the filter keeps some quests and drops others');
    assert.deepEqual([...new Set(active.map((quest) => quest.status))], ['ACTIVE']);
    const completed = (await get(app, `/quests/${DEMO_ACCOUNT.user_id}?status=COMPLETED`)).json() as GameQuest[];
    assert.deepEqual([...new Set(completed.map((quest) => quest.status))], ['COMPLETED']);

    const lateness = (quests: GameQuest[]) =>
      Object.fromEntries(quests.map((quest) => [quest.id, [quest.expired, quest.days_overdue]]));
    const now = lateness(active);
    assert.deepEqual(now['qst-resumo-artigo'], [true, 1]);
    assert.deepEqual(now['qst-diaria'], [false, 0]);

    await app.inject({ method: 'POST', url: '/__test/clock', payload: { advance_ms: 2 * DAY_MS } });
    const later = lateness((await get(app, `/quests/${DEMO_ACCOUNT.user_id}?status=ACTIVE`)).json() as GameQuest[]);
    assert.deepEqual(later['qst-resumo-artigo'], [true, 3]);
    assert.deepEqual(later['qst-diaria'], [true, 1]);
    // A closed quest is never late, whatever its deadline.
    const failed = (await get(app, `/quests/${DEMO_ACCOUNT.user_id}?status=FAILED`)).json() as GameQuest[];
    assert.ok(failed.length > 0, 'the demo has a failed quest');
    assert.deepEqual(
      failed.map((quest) => [quest.expired, quest.days_overdue]),
      failed.map(() => [false, 0]),
    );
  });
});

describe('the demo player', () => {
  it('has a live game to show: a running penalty, missions in every state, no emergency', async () => {
    const app = await demoApp();
    const read = async <T>(record: string) => (await get(app, `/${record}/${DEMO_ACCOUNT.user_id}`)).json() as T;
    const now = app.clock.now().getTime();

    const profile = await profileOf(app);
    assert.ok(profile.unspent_points > 0, 'points to distribute');
    assert.ok(profile.debuffs.length > 0, 'a debuff');
    const penalties = await read<Array<{ expires_at: string }>>('penalties');
    const expiresIn = Date.parse(penalties[0]!.expires_at) - now;
    assert.ok(expiresIn > 0 && expiresIn < DAY_MS, 'the penalty ends within the day');

    const shadows = await read<Shadow[]>('shadows');
    const missions = await read<Mission[]>('missions');
    const running = missions.filter((mission) => mission.status === 'RUNNING');
    const shadowIds = new Set(shadows.map((shadow) => shadow.id));
    assert.deepEqual(
      missions.filter((mission) => !shadowIds.has(mission.shadow_id)),
      [],
    );
    const stateOf = (shadow: Shadow) => {
      const mission = running.filter((candidate) => candidate.shadow_id === shadow.id).at(-1);
      if (!mission) return 'IDLE';
      return Date.parse(mission.completes_at) <= now ? 'READY' : 'MISSION';
    };
    assert.deepEqual(new Set(shadows.map(stateOf)), new Set(['IDLE', 'MISSION', 'READY']));

    const active = await read<GameQuest[]>('quests');
    assert.deepEqual(
      active.filter((quest) => quest.quest_type === 'EMERGENCY'),
      [],
    );
  });

  it('is nothing yet for a new sign-up: level 1 and every record empty', async () => {
    const app = await demoApp();
    const signup = await app.inject({
      method: 'POST',
      url: '/api/v1/auth/signup',
      payload: { email: 'ana@example.com', password: 'segredo-longo', name: 'Ana' },
    });
    const { token, user_id: user } = signup.json() as { token: string; user_id: string };
    const profile = (await get(app, `/profile/${user}`, token)).json() as GameProfile;
    assert.equal(profile.level, 1);
    assert.equal(profile.unspent_points, 0);
    assert.deepEqual(profile.debuffs, []);
    for (const record of ['penalties', 'skills', 'shadows', 'missions', 'recurring', 'quests', 'exp']) {
      assert.deepEqual((await get(app, `/${record}/${user}`, token)).json(), [], record);
    }
    const today = calendarDate(app.clock.now());
    assert.deepEqual((await get(app, `/daily/${user}/${today}`, token)).json(), {
      target_met: false,
      cards_completed: 0,
    });
    const data = (await app.inject({ method: 'GET', url: `/__test/accounts/${user}/data` })).json() as AccountData;
    assert.deepEqual(
      data.board.columns.map((column) => column.cards.length),
      [0, 0, 0],
    );
  });
});
