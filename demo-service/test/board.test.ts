import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { FastifyInstance, LightMyRequestResponse } from 'fastify';
import type { AccountData, BoardCard, BoardColumn, BoardLabel, GameProfile } from '../src/account-data.ts';
import { CREATION_COST, DIFFICULTIES } from '../src/board.ts';
import { addPoints } from '../src/card-rewards.ts';
import { calendarDate } from '../src/demo-game.ts';
import type { LiveEvent } from '../src/events.ts';
import type { ExpLogEntry } from '../src/game-records.ts';
import { endOfSaoPauloDay, saoPauloWeekStart } from '../src/sao-paulo-time.ts';
import { DEMO_ACCOUNT } from '../src/state.ts';
import type { StagedBoard } from '../src/test-boards.ts';
import { makeApp } from './helpers.ts';

const BOARD = '/api/v1/board';
const DEMO_TOKEN = 'tok-demo';
const ANA = { token: 'tok-ana', user_id: 'u-ana', email: 'ana@example.com', name: 'Ana' };

interface Snapshot {
  columns: BoardColumn[];
  can_finalize_sprint: boolean;
}

/** A test-mode service with sessions for the demo account and for a new account, Ana. */
async function boardApp(): Promise<FastifyInstance> {
  const app = await makeApp({ testMode: true });
  for (const session of [{ token: DEMO_TOKEN, ...DEMO_ACCOUNT, password: undefined }, ANA]) {
    const { token, user_id, email, name } = session;
    const res = await app.inject({ method: 'POST', url: '/__test/sessions', payload: { token, user_id, email, name } });
    assert.equal(res.statusCode, 201);
  }
  return app;
}

function call(
  app: FastifyInstance,
  method: 'GET' | 'POST' | 'PATCH' | 'DELETE',
  path: string,
  payload?: unknown,
  token: string | null = DEMO_TOKEN,
): Promise<LightMyRequestResponse> {
  return app.inject({
    method,
    url: `${BOARD}${path}`,
    headers: {
      ...(token === null ? {} : { authorization: `Bearer ${token}` }),
      ...(payload === undefined ? {} : { 'content-type': 'application/json' }),
    },
    ...(payload === undefined ? {} : { payload: JSON.stringify(payload) }),
  });
}

const boardOf = async (app: FastifyInstance, token = DEMO_TOKEN) =>
  (await call(app, 'GET', '', undefined, token)).json() as Snapshot;
const dataOf = async (app: FastifyInstance, userId: string = DEMO_ACCOUNT.user_id) =>
  (await app.inject({ method: 'GET', url: `/__test/accounts/${userId}/data` })).json() as AccountData;
const statsOf = async (app: FastifyInstance) => (await call(app, 'GET', '/stats')).json() as Record<string, number>;

/** Card ids per column name, in order. */
const layout = (snapshot: Snapshot) =>
  Object.fromEntries(snapshot.columns.map((column) => [column.name, column.cards.map((card) => card.id)]));

async function stage(app: FastifyInstance, board: StagedBoard, userId: string = DEMO_ACCOUNT.user_id) {
  const res = await app.inject({ method: 'POST', url: `/__test/accounts/${userId}/board`, payload: board });
  assert.equal(res.statusCode, 200, res.body);
}

async function setEnergy(app: FastifyInstance, stamina_current: number | null, stamina_max?: number) {
  const res = await app.inject({
    method: 'POST',
    url: `/__test/accounts/${DEMO_ACCOUNT.user_id}/energy`,
    payload: { stamina_current, ...(stamina_max === undefined ? {} : { stamina_max }) },
  });
  assert.equal(res.statusCode, 200, res.body);
}

/** Collects the live events published for the demo account from now on, as "TYPE.EVENT". */
function recordEvents(app: FastifyInstance): LiveEvent[] {
  const seen: LiveEvent[] = [];
  app.events.subscribe(DEMO_ACCOUNT.user_id, (event) => seen.push(event));
  return seen;
}
const keys = (events: LiveEvent[]) => events.map((event) => `${event.event_type}.${event.event}`);

/** To Do: a, b; Doing: c (difficulty 5); Done: d. */
const SMALL_BOARD: StagedBoard = {
  columns: [
    {
      name: 'To Do',
      cards: [
        { id: 'a', title: 'Ler', difficulty: 2, desc: 'notas', labels: ['Estudo'], minutes: 15 },
        { id: 'b', title: 'Escrever', difficulty: 3 },
      ],
    },
    { name: 'Doing', cards: [{ id: 'c', title: 'Revisar o resumo', difficulty: 5 }] },
    { name: 'Done', cards: [{ id: 'd', title: 'Feita', difficulty: 1 }] },
  ],
};

describe('reading the board', () => {
  it("answers the demo's columns in order with fourteen cards, accented labels and dues around now", async () => {
    const app = await boardApp();
    const board = await boardOf(app);
    assert.deepEqual(
      board.columns.map((column) => column.name),
      ['To Do', 'Doing', 'Done'],
    );
    assert.equal(board.can_finalize_sprint, true);
    const cards = board.columns.flatMap((column) => column.cards);
    assert.equal(cards.length, 14);
    for (const card of cards) {
      assert.deepEqual(Object.keys(card).sort(), [
        'desc',
        'difficulty',
        'due',
        'due_complete',
        'id',
        'labels',
        'list',
        'minutes',
        'title',
      ]);
    }
    // The ids focus sessions and the Hoje page know stay where they were.
    const { 'To Do': todo, Doing: doing, Done: done } = layout(board);
    for (const id of ['card-calculo', 'card-estante']) assert.ok(todo!.includes(id), id);
    for (const id of ['card-slides', 'card-resumo']) assert.ok(doing!.includes(id), id);
    assert.ok(done!.includes('card-conta-luz'));

    const labels = (await call(app, 'GET', '/labels')).json() as BoardLabel[];
    assert.deepEqual(
      labels.map((label) => label.name),
      ['Estudo', 'Casa', 'Saúde', 'Finanças', 'Música'],
    );
    assert.ok(labels.every((label) => label.color !== ''));

    const now = app.clock.now().getTime();
    const hoursLeft = cards
      .filter((card) => card.due !== null && !card.due_complete)
      .map((card) => (Date.parse(card.due!) - now) / 3_600_000);
    assert.equal(hoursLeft.filter((hours) => hours < 0).length, 1, 'one overdue open card');
    assert.ok(
      hoursLeft.some((hours) => hours > 0 && hours < 12),
      'one due in a few hours',
    );
    assert.ok(
      hoursLeft.some((hours) => hours > 47 && hours <= 48),
      'one due in two days',
    );
    assert.ok(cards.some((card) => card.due === null));
  });

  it("seeds one description with every form the preview draws, the widgets' data valid JSON", async () => {
    const app = await boardApp();
    const desc = (await boardOf(app)).columns
      .flatMap((column) => column.cards)
      .find((card) => card.id === 'card-guia')!.desc;
    const lines = desc.split('\n');
    const forms: Array<[string, RegExp]> = [
      ['heading', /^#{1,4} \S/],
      ['rule', /^[═─—=_-]{6,}$/],
      ['kicker', /^(\S{1,3}) \*[^*]+\* \1$/],
      ['progress bar', /^[^:]+: `[█░]+` \d+\/\d+ \(\d+%\)$/],
      ['stat chips', /(\S{1,3} [A-Z]{2,4}: `\d+`.*){2}/],
      ['group header', /^\*\*[^*]+\*\* \(\d+\):$/],
      ['overdue task', /^- \(\d+\) .+ \[[^\]]+\] — venceu \d{4}-\d{2}-\d{2}T\d{2}:\d{2} \(\d+h atrás\)$/],
      ['task due later', /^- \(\d+\) .+ \[[^\]]+\] — vence \d{4}-\d{2}-\d{2}T\d{2}:\d{2} \(em \d+h\)$/],
      ['event', /^\[[^\]]{4,20}\] [A-Z_]+\.[A-Z_]+ — /],
      ['points gained', /^\+\d+ EXP — /],
      ['points lost', /^-\d+ EXP — /],
      ['dash item', /^- [^(]/],
      ['bullet item', /^• /],
      ['id line', /^ID: [0-9a-f]{6,}$/i],
      ['link', /https:\/\/\S+/],
      ['bold', /\*\*[^*]+\*\*/],
      ['code', /`[^`█░]+`/],
    ];
    for (const [name, form] of forms)
      assert.ok(
        lines.some((line) => form.test(line)),
        name,
      );
    for (const kind of ['quiz', 'flashcards']) {
      const start = lines.indexOf(`\`\`\`a2ui:${kind}`);
      assert.ok(start >= 0, kind);
      assert.equal(lines[start + 2], '```');
      const data = JSON.parse(lines[start + 1]!) as Record<string, unknown[]>;
      assert.ok((data.questions ?? data.cards)!.length > 0, kind);
    }
  });

  it('answers a new account three empty columns, no labels and zero figures', async () => {
    const app = await boardApp();
    const board = await boardOf(app, ANA.token);
    assert.deepEqual(layout(board), { 'To Do': [], Doing: [], Done: [] });
    assert.deepEqual((await call(app, 'GET', '/labels', undefined, ANA.token)).json(), []);
    assert.deepEqual((await call(app, 'GET', '/stats', undefined, ANA.token)).json(), {
      sprints_finalized: 0,
      cards_completed_total: 0,
      cards_completed_week: 0,
      hunt_minutes_total: 0,
      streak_days: 0,
    });
  });
});

describe('creating a card', () => {
  for (const difficulty of DIFFICULTIES) {
    const cost = CREATION_COST[difficulty];
    it(`charges ${cost} energy for difficulty ${difficulty} and puts the card on top of its column`, async () => {
      const app = await boardApp();
      await stage(app, SMALL_BOARD);
      await setEnergy(app, 100);
      const events = recordEvents(app);
      const res = await call(app, 'POST', '/cards', { title: '  Estudar álgebra  ', difficulty, list: 'Doing' });
      assert.equal(res.statusCode, 201);
      const { card, stamina_current } = res.json() as { card: BoardCard; stamina_current: number };
      assert.equal(stamina_current, 100 - cost);
      assert.deepEqual(
        { ...card, id: '' },
        {
          id: '',
          title: 'Estudar álgebra',
          difficulty,
          desc: '',
          due: null,
          due_complete: false,
          labels: [],
          list: 'Doing',
          minutes: 0,
        },
      );
      assert.deepEqual(layout(await boardOf(app)).Doing, [card.id, 'c']);
      assert.equal((await dataOf(app)).game.profile.stamina_current, 100 - cost);
      assert.deepEqual(keys(events), ['CARD.CREATED', 'STAMINA.SPENT']);
    });
  }

  it('takes the last point of energy, then answers 409 with the numbers and changes nothing', async () => {
    const app = await boardApp();
    await stage(app, SMALL_BOARD);
    await setEnergy(app, 64);
    const first = await call(app, 'POST', '/cards', { title: 'Cabe certinho', difficulty: 8, list: 'To Do' });
    assert.equal(first.statusCode, 201);
    assert.equal(first.json().stamina_current, 30);

    const before = await boardOf(app);
    const res = await call(app, 'POST', '/cards', { title: 'Não cabe', difficulty: 8, list: 'To Do' });
    assert.equal(res.statusCode, 409);
    const { detail } = res.json() as { detail: Record<string, unknown> };
    assert.equal(detail.reason, 'stamina_insufficient');
    assert.equal(detail.needed, 34);
    assert.equal(detail.stamina_current, 30);
    assert.match(String(detail.message), /34.*30/);
    assert.deepEqual(await boardOf(app), before);
    assert.equal((await dataOf(app)).game.profile.stamina_current, 30);
  });

  const refused: Array<[string, unknown]> = [
    ['a blank title', { title: '   ', difficulty: 2, list: 'To Do' }],
    ['no title', { difficulty: 2, list: 'To Do' }],
    ['a title that is not text', { title: 7, difficulty: 2, list: 'To Do' }],
    ['a difficulty off the scale', { title: 'x', difficulty: 4, list: 'To Do' }],
    ['a difficulty written as text', { title: 'x', difficulty: '2', list: 'To Do' }],
    ['no difficulty', { title: 'x', list: 'To Do' }],
    ['an unknown column', { title: 'x', difficulty: 2, list: 'Backlog' }],
    ['the Done column', { title: 'x', difficulty: 2, list: 'Done' }],
    ['no column', { title: 'x', difficulty: 2 }],
    ['a list instead of an object', [{ title: 'x', difficulty: 2, list: 'To Do' }]],
  ];
  for (const [name, body] of refused) {
    it(`refuses ${name} with 422 and a detail text, charging nothing`, async () => {
      const app = await boardApp();
      await stage(app, SMALL_BOARD);
      await setEnergy(app, 100);
      const before = await boardOf(app);
      const res = await call(app, 'POST', '/cards', body);
      assert.equal(res.statusCode, 422);
      assert.match(res.json().detail, /\S/);
      assert.deepEqual(await boardOf(app), before);
      assert.equal((await dataOf(app)).game.profile.stamina_current, 100);
    });
  }
});

describe('moving a card', () => {
  for (const source of ['drag_drop', 'keyboard', 'manual', undefined]) {
    it(`puts the card on top of the target column (source ${source ?? 'absent'}) and answers it`, async () => {
      const app = await boardApp();
      await stage(app, SMALL_BOARD);
      const events = recordEvents(app);
      const res = await call(app, 'POST', '/cards/b/move', { list: 'Doing', source, pos: 'top' });
      assert.equal(res.statusCode, 200);
      assert.equal((res.json() as BoardCard).list, 'Doing');
      assert.deepEqual(layout(await boardOf(app)), { 'To Do': ['a'], Doing: ['b', 'c'], Done: ['d'] });
      assert.deepEqual(keys(events), ['CARD.MOVED']);
      assert.deepEqual(events[0]!.metadata, {
        card_id: 'b',
        name: 'Escrever',
        list: 'Doing',
        from: 'To Do',
        to: 'Doing',
        source: source ?? null,
      });
    });
  }

  const refused: Array<[string, string, unknown, number]> = [
    ['an unknown column', 'b', { list: 'Backlog' }, 422],
    ['no column', 'b', { source: 'manual' }, 422],
    ['an unknown source', 'b', { list: 'Doing', source: 'mouse' }, 422],
    ['a position other than top', 'b', { list: 'Doing', pos: 'bottom' }, 422],
    ['an unknown card', 'nada', { list: 'Doing' }, 404],
  ];
  for (const [name, id, body, status] of refused) {
    it(`answers ${status} for ${name}, leaving the board as it was`, async () => {
      const app = await boardApp();
      await stage(app, SMALL_BOARD);
      const before = await boardOf(app);
      const res = await call(app, 'POST', `/cards/${id}/move`, body);
      assert.equal(res.statusCode, status);
      assert.equal(typeof res.json().detail, 'string');
      assert.deepEqual(await boardOf(app), before);
    });
  }

  it('rewards a card reaching Done once: points, the day, the streak and the figures, with events', async () => {
    const app = await boardApp();
    await stage(app, SMALL_BOARD);
    const today = calendarDate(app.clock.now());
    await app.inject({
      method: 'POST',
      url: `/__test/accounts/${DEMO_ACCOUNT.user_id}/game`,
      payload: { profile: { level: 3, exp: 10, exp_to_next: 300, streak_days: 4 }, exp_log: [], daily: {} },
    });
    const events = recordEvents(app);

    const done = await call(app, 'POST', '/cards/c/move', { list: 'Done', source: 'drag_drop', pos: 'top' });
    assert.equal(done.statusCode, 200);
    assert.equal((done.json() as BoardCard).due_complete, true);
    assert.deepEqual(keys(events), ['CARD.COMPLETED', 'EXP.GAINED']);
    assert.equal(events[1]!.metadata.amount, 60);

    const rewarded = async () => {
      const { game } = await dataOf(app);
      return {
        exp: game.profile.exp,
        level: game.profile.level,
        streak: game.profile.streak_days,
        log: game.exp_log.map((entry: ExpLogEntry) => [entry.source, entry.amount, entry.source_detail]),
        day: game.daily[today],
      };
    };
    const once = {
      exp: 70,
      level: 3,
      streak: 5,
      log: [['CARD_COMPLETED', 60, 'Tarefa concluída: Revisar o resumo']],
      day: { target_met: true, cards_completed: 1 },
    };
    assert.deepEqual(await rewarded(), once);
    const stats = await statsOf(app);
    assert.equal(stats.cards_completed_total, 1);
    assert.equal(stats.cards_completed_week, 1);
    assert.equal(stats.streak_days, 5);

    // Out of Done and back: the card is done again, but earns nothing more.
    const back = await call(app, 'POST', '/cards/c/move', { list: 'Doing' });
    assert.equal((back.json() as BoardCard).due_complete, false);
    await call(app, 'POST', '/cards/c/move', { list: 'Done' });
    assert.deepEqual(keys(events), ['CARD.COMPLETED', 'EXP.GAINED', 'CARD.MOVED', 'CARD.COMPLETED']);
    assert.equal(events[3]!.metadata.exp, 0);
    assert.deepEqual(await rewarded(), once);
    assert.deepEqual(await statsOf(app), stats);
    assert.deepEqual(layout(await boardOf(app)).Done, ['c', 'd']);

    // A card staged in Done was rewarded before: moving it within reach of Done again earns nothing.
    await call(app, 'POST', '/cards/d/move', { list: 'To Do' });
    await call(app, 'POST', '/cards/d/move', { list: 'Done' });
    assert.deepEqual(await rewarded(), once);
  });

  it('levels up on the way, carrying the surplus, and says so', async () => {
    const app = await boardApp();
    await stage(app, {
      columns: [{ name: 'Doing', cards: [{ id: 'big', title: 'Projeto', difficulty: 21 }] }, { name: 'Done' }],
    });
    await app.inject({
      method: 'POST',
      url: `/__test/accounts/${DEMO_ACCOUNT.user_id}/game`,
      payload: { profile: { level: 1, exp: 90, exp_to_next: 100, unspent_points: 0 } },
    });
    const events = recordEvents(app);
    await call(app, 'POST', '/cards/big/move', { list: 'Done' });
    const { profile } = (await dataOf(app)).game;
    assert.deepEqual([profile.level, profile.exp, profile.exp_to_next, profile.unspent_points], [3, 40, 300, 2]);
    assert.deepEqual(keys(events), ['CARD.COMPLETED', 'EXP.GAINED', 'LEVEL.UP', 'LEVEL.UP']);
    assert.deepEqual(
      events.filter((event) => event.event_type === 'LEVEL').map((event) => event.metadata.level),
      [2, 3],
    );
  });
});

describe('adding points to a profile', () => {
  const profile = (exp: number | null, expToNext: number | null) =>
    ({ level: 5, exp, exp_to_next: expToNext, unspent_points: 0 }) as GameProfile;
  const cases: Array<[string, number | null, number | null, number, [number, number | null, number | null, number[]]]> =
    [
      ['stays in the level below the threshold', 10, 100, 89, [5, 99, 100, []]],
      ['reaches the next level exactly at the threshold', 10, 100, 90, [6, 0, 200, [6]]],
      ['crosses two levels with a large gain', 0, 100, 350, [7, 50, 300, [6, 7]]],
      ['starts from missing points as zero', null, 100, 30, [5, 30, 100, []]],
      ['never levels without a threshold', 10, null, 500, [5, 510, null, []]],
    ];
  for (const [name, exp, expToNext, points, [level, newExp, newNext, levels]] of cases) {
    it(name, () => {
      const target = profile(exp, expToNext);
      assert.deepEqual(addPoints(target, points), levels);
      assert.deepEqual([target.level, target.exp, target.exp_to_next], [level, newExp, newNext]);
    });
  }
});

describe('changing a card', () => {
  const cardA = async (app: FastifyInstance) =>
    (await boardOf(app)).columns.flatMap((column) => column.cards).find((card) => card.id === 'a')!;

  it('changes only the members sent, ignoring unknown ones, and says so', async () => {
    const app = await boardApp();
    await stage(app, SMALL_BOARD);
    const before = await cardA(app);
    const events = recordEvents(app);
    const res = await call(app, 'PATCH', '/cards/a', { desc: 'novas notas', cor: 'azul' });
    assert.equal(res.statusCode, 200);
    assert.deepEqual(await cardA(app), { ...before, desc: 'novas notas' });
    assert.deepEqual(keys(events), ['CARD.UPDATED']);
    assert.deepEqual(events[0]!.metadata.fields, ['desc']);

    await call(app, 'PATCH', '/cards/a', { title: '  Ler o capítulo 2 ', difficulty: 13 });
    assert.deepEqual(await cardA(app), { ...before, desc: 'novas notas', title: 'Ler o capítulo 2', difficulty: 13 });
    await call(app, 'PATCH', '/cards/a', { difficulty: null });
    assert.equal((await cardA(app)).difficulty, null);
  });

  it('stores a due date as 23:59 of that day in São Paulo, and clears it on request', async () => {
    const app = await boardApp();
    await stage(app, SMALL_BOARD);
    const steps: Array<[unknown, string | null]> = [
      [{ due: '2031-03-15' }, '2031-03-16T02:59:00.000Z'],
      [{ clear_due: true }, null],
      [{ due: '2031-12-31' }, '2032-01-01T02:59:00.000Z'],
      [{ due: null }, null],
      [{ due: '2031-03-15', clear_due: false }, '2031-03-16T02:59:00.000Z'],
      [{ clear_due: false }, '2031-03-16T02:59:00.000Z'],
    ];
    for (const [body, due] of steps) {
      assert.equal((await call(app, 'PATCH', '/cards/a', body)).statusCode, 200, JSON.stringify(body));
      assert.equal((await cardA(app)).due, due, JSON.stringify(body));
    }
  });

  const refused: Array<[string, unknown]> = [
    ['a blank title', { title: '  ' }],
    ['an empty title', { title: '' }],
    ['a null title', { title: null }],
    ['a difficulty off the scale', { difficulty: 4 }],
    ['a description that is not text', { desc: 3 }],
    ['a date that does not exist', { due: '2031-02-30' }],
    ['a date and time', { due: '2031-03-15T10:00:00Z' }],
    ['a date together with clear_due', { due: '2031-03-15', clear_due: true }],
    ['clear_due that is not true or false', { clear_due: 'sim' }],
  ];
  for (const [name, body] of refused) {
    it(`refuses ${name} with 422, leaving the card whole (title included)`, async () => {
      const app = await boardApp();
      await stage(app, SMALL_BOARD);
      const before = await cardA(app);
      const res = await call(app, 'PATCH', '/cards/a', { desc: 'não deve ficar', ...(body as object) });
      assert.equal(res.statusCode, 422);
      assert.match(res.json().detail, /\S/);
      assert.deepEqual(await cardA(app), before);
    });
  }

  it('answers 404 for an unknown card', async () => {
    const app = await boardApp();
    assert.equal((await call(app, 'PATCH', '/cards/nada', { desc: 'x' })).statusCode, 404);
  });
});

describe('card labels', () => {
  it('reuses a board label whatever its accents and letter case, creates a new one with a colour', async () => {
    const app = await boardApp();
    await stage(app, { ...SMALL_BOARD, labels: ['Saúde'] });
    const labels = async () => (await call(app, 'GET', '/labels')).json() as BoardLabel[];
    const named = async (name: string) => (await labels()).find((label) => label.name === name)!;
    const [estudo, saude] = [await named('Estudo'), await named('Saúde')];
    const cardB = async () => (await boardOf(app)).columns[0]!.cards.find((card) => card.id === 'b')!;
    const events = recordEvents(app);

    const reused = await call(app, 'POST', '/cards/b/labels', { name: '  SAUDE ' });
    assert.equal(reused.statusCode, 200);
    assert.deepEqual(reused.json(), { label_id: saude!.id });
    assert.deepEqual(await labels(), [saude, estudo]);

    const made = await call(app, 'POST', '/cards/b/labels', { name: ' Leitura ' });
    const { label_id: newId } = made.json() as { label_id: string };
    const all = await labels();
    assert.equal(all.length, 3);
    const leitura = all.find((label) => label.id === newId)!;
    assert.equal(leitura.name, 'Leitura');
    assert.match(leitura.color, /\S/);

    // Adding a label the card carries answers its id and changes nothing.
    assert.deepEqual((await call(app, 'POST', '/cards/b/labels', { name: 'leitura' })).json(), { label_id: newId });
    assert.deepEqual((await cardB()).labels, [saude, leitura]);
    assert.deepEqual(keys(events), ['CARD.LABEL_ADDED', 'LABEL.CREATED', 'CARD.LABEL_ADDED']);

    // Removing takes it off the card only; removing again is no error and says nothing.
    assert.equal((await call(app, 'DELETE', `/cards/b/labels/${saude!.id}`)).statusCode, 204);
    assert.equal((await call(app, 'DELETE', `/cards/b/labels/${saude!.id}`)).statusCode, 204);
    assert.deepEqual((await cardB()).labels, [leitura]);
    assert.equal((await labels()).length, 3);
    assert.deepEqual(keys(events).slice(3), ['CARD.LABEL_REMOVED']);
  });

  const refused: Array<[string, string, unknown, number]> = [
    ['a blank name', 'b', { name: '   ' }, 422],
    ['no name', 'b', {}, 422],
    ['an unknown card', 'nada', { name: 'Estudo' }, 404],
  ];
  for (const [name, id, body, status] of refused) {
    it(`answers ${status} for ${name}, creating no label`, async () => {
      const app = await boardApp();
      await stage(app, SMALL_BOARD);
      const res = await call(app, 'POST', `/cards/${id}/labels`, body);
      assert.equal(res.statusCode, status);
      assert.equal((await call(app, 'GET', '/labels')).json().length, 1);
    });
  }

  it('answers 404 when removing from an unknown card', async () => {
    const app = await boardApp();
    assert.equal((await call(app, 'DELETE', '/cards/nada/labels/lbl-estudo')).statusCode, 404);
  });
});

describe('archiving a card', () => {
  it('takes it off the board, keeps it in the account, and says so; a second time is 404', async () => {
    const app = await boardApp();
    await stage(app, SMALL_BOARD);
    const events = recordEvents(app);
    assert.equal((await call(app, 'DELETE', '/cards/a')).statusCode, 204);
    assert.deepEqual(layout(await boardOf(app)), { 'To Do': ['b'], Doing: ['c'], Done: ['d'] });
    assert.deepEqual(
      (await dataOf(app)).board.archived.map((card) => card.id),
      ['a'],
    );
    assert.deepEqual(keys(events), ['CARD.ARCHIVED']);
    assert.equal((await call(app, 'DELETE', '/cards/a')).statusCode, 404);
    assert.equal((await call(app, 'POST', '/cards/a/move', { list: 'Doing' })).statusCode, 404);
  });
});

describe('bulk changes', () => {
  const bulk = (app: FastifyInstance, body: unknown) => call(app, 'POST', '/cards/bulk', body);

  it('moves the known cards on top in the order sent, rewarding those reaching Done, and lists the unknown as failed', async () => {
    const app = await boardApp();
    await stage(app, SMALL_BOARD);
    const events = recordEvents(app);
    const res = await bulk(app, { card_ids: ['c', 'nada', 'a', 'c'], move_to: 'Done' });
    assert.equal(res.statusCode, 200);
    assert.deepEqual(res.json(), { done: ['c', 'a'], failed: ['nada'] });
    assert.deepEqual(layout(await boardOf(app)), { 'To Do': ['b'], Doing: [], Done: ['c', 'a', 'd'] });
    assert.equal(keys(events).filter((key) => key === 'CARD.COMPLETED').length, 2);
    assert.equal(keys(events).filter((key) => key === 'EXP.GAINED').length, 2);
    assert.equal((await statsOf(app)).cards_completed_total, 2);
  });

  const applied: Array<[string, object, (data: AccountData) => unknown, unknown]> = [
    [
      'add_label reuses a label whatever its accents',
      { add_label: 'ESTUDO' },
      (data) => data.board.columns[0]!.cards.map((card) => card.labels.map((label) => label.name)),
      [['Estudo'], ['Estudo']],
    ],
    [
      'add_label makes a missing label once',
      { add_label: 'Leitura' },
      (data) => [data.board.labels.map((label) => label.name), data.board.columns[0]!.cards[0]!.labels.length],
      [['Estudo', 'Leitura'], 2],
    ],
    [
      'remove_label by name; a card without it is still done',
      { remove_label: ' estudo ' },
      (data) => data.board.columns[0]!.cards.map((card) => card.labels.length),
      [0, 0],
    ],
    [
      'due is 23:59 of that day in São Paulo',
      { due: '2026-05-04' },
      (data) => data.board.columns[0]!.cards.map((card) => card.due),
      [endOfSaoPauloDay('2026-05-04'), endOfSaoPauloDay('2026-05-04')],
    ],
    [
      'clear_due empties the due',
      { clear_due: true },
      (data) => data.board.columns[0]!.cards.map((card) => card.due),
      [null, null],
    ],
    [
      'archive keeps the cards in the account',
      { archive: true },
      (data) => [data.board.columns[0]!.cards.length, data.board.archived.map((card) => card.id).sort()],
      [0, ['a', 'b']],
    ],
  ];
  for (const [name, action, read, expected] of applied) {
    it(name, async () => {
      const app = await boardApp();
      await stage(app, {
        columns: [
          {
            name: 'To Do',
            cards: [
              { id: 'a', title: 'Ler', labels: ['Estudo'], due: '2026-01-01T12:00:00Z' },
              { id: 'b', title: 'Escrever', due: '2026-01-02T12:00:00Z' },
            ],
          },
        ],
      });
      const res = await bulk(app, { card_ids: ['a', 'b'], ...action });
      assert.equal(res.statusCode, 200, res.body);
      assert.deepEqual(res.json(), { done: ['a', 'b'], failed: [] });
      assert.deepEqual(read(await dataOf(app)), expected);
    });
  }

  const refused: Array<[string, unknown]> = [
    ['no action', { card_ids: ['a'] }],
    ['two actions', { card_ids: ['a'], move_to: 'Doing', archive: true }],
    ['an action next to clear_due false', { card_ids: ['a'], move_to: 'Doing', clear_due: false }],
    ['clear_due false alone', { card_ids: ['a'], clear_due: false }],
    ['archive other than true', { card_ids: ['a'], archive: 'yes' }],
    ['an unknown column', { card_ids: ['a'], move_to: 'Backlog' }],
    ['a blank label', { card_ids: ['a'], add_label: '  ' }],
    ['an impossible date', { card_ids: ['a'], due: '2026-02-30' }],
    ['ids that are not a list of texts', { card_ids: 'a', archive: true }],
    ['ids with a number', { card_ids: ['a', 7], archive: true }],
    ['a list for a body', [{ card_ids: ['a'], archive: true }]],
  ];
  for (const [name, body] of refused) {
    it(`answers 422 for ${name}, changing nothing`, async () => {
      const app = await boardApp();
      await stage(app, SMALL_BOARD);
      const before = await boardOf(app);
      const res = await bulk(app, body);
      assert.equal(res.statusCode, 422);
      assert.equal(typeof res.json().detail, 'string');
      assert.deepEqual(await boardOf(app), before);
    });
  }

  it('reports the ids a test marked as failed and leaves them alone, until the board is replaced', async () => {
    const app = await boardApp();
    await stage(app, SMALL_BOARD);
    const mark = await app.inject({
      method: 'POST',
      url: `/__test/accounts/${DEMO_ACCOUNT.user_id}/board/bulk-failures`,
      payload: { card_ids: ['b', 'd'] },
    });
    assert.equal(mark.statusCode, 204);
    assert.deepEqual((await bulk(app, { card_ids: ['a', 'b', 'c', 'd'], move_to: 'Doing' })).json(), {
      done: ['a', 'c'],
      failed: ['b', 'd'],
    });
    assert.deepEqual(layout(await boardOf(app)), { 'To Do': ['b'], Doing: ['a', 'c'], Done: ['d'] });

    await stage(app, SMALL_BOARD);
    assert.deepEqual((await bulk(app, { card_ids: ['b'], clear_due: true })).json(), { done: ['b'], failed: [] });
    const unknown = await app.inject({
      method: 'POST',
      url: '/__test/accounts/u-nobody/board/bulk-failures',
      payload: { card_ids: ['a'] },
    });
    assert.equal(unknown.statusCode, 404);
  });
});

describe('board access', () => {
  const requests: Array<[string, 'GET' | 'POST' | 'PATCH' | 'DELETE', string, unknown]> = [
    ['the board', 'GET', '', undefined],
    ['the labels', 'GET', '/labels', undefined],
    ['the figures', 'GET', '/stats', undefined],
    ['a creation', 'POST', '/cards', { title: 'x', difficulty: 1, list: 'To Do' }],
    ['a move', 'POST', '/cards/card-calculo/move', { list: 'Doing' }],
    ['a change', 'PATCH', '/cards/card-calculo', { title: 'x' }],
    ['a label added', 'POST', '/cards/card-calculo/labels', { name: 'x' }],
    ['a label removed', 'DELETE', '/cards/card-calculo/labels/lbl-estudo', undefined],
    ['an archive', 'DELETE', '/cards/card-calculo', undefined],
  ];
  for (const [name, method, path, body] of requests) {
    it(`refuses ${name} without a valid session (401), changing nothing`, async () => {
      const app = await boardApp();
      const before = await dataOf(app);
      for (const token of [null, 'tok-unknown']) {
        const res = await call(app, method, path, body, token);
        assert.equal(res.statusCode, 401);
        assert.equal(typeof res.json().detail, 'string');
      }
      assert.deepEqual(await dataOf(app), before);
    });
  }

  it("never shows or changes another account's board", async () => {
    const app = await boardApp();
    const demoBefore = await dataOf(app);
    assert.deepEqual(layout(await boardOf(app, ANA.token)), { 'To Do': [], Doing: [], Done: [] });
    for (const [, method, path, body] of requests.slice(4)) {
      assert.equal((await call(app, method, path, body, ANA.token)).statusCode, 404, `${method} ${path}`);
    }
    const created = await call(app, 'POST', '/cards', { title: 'Da Ana', difficulty: 1, list: 'To Do' }, ANA.token);
    assert.equal(created.statusCode, 201);
    assert.deepEqual(await dataOf(app), demoBefore);
    assert.deepEqual(layout(await boardOf(app, ANA.token))['To Do'], [created.json().card.id]);
  });
});

describe('São Paulo calendar', () => {
  const ends: Array<[string, string]> = [
    ['2031-03-15', '2031-03-16T02:59:00.000Z'],
    ['2031-12-31', '2032-01-01T02:59:00.000Z'],
    // Summer time, when the city still had it.
    ['2018-12-01', '2018-12-02T01:59:00.000Z'],
  ];
  for (const [date, moment] of ends) {
    it(`ends ${date} at ${moment}`, () => assert.equal(endOfSaoPauloDay(date), moment));
  }

  const weeks: Array<[string, string, string]> = [
    ['a Wednesday noon', '2031-03-12T15:00:00.000Z', '2031-03-10T03:00:00.000Z'],
    ['late Sunday evening, still Sunday there', '2031-03-17T02:59:00.000Z', '2031-03-10T03:00:00.000Z'],
    ['Monday midnight there', '2031-03-17T03:00:00.000Z', '2031-03-17T03:00:00.000Z'],
  ];
  for (const [name, now, start] of weeks) {
    it(`starts the week of ${name} on Monday 00:00 local`, () =>
      assert.equal(saoPauloWeekStart(new Date(now)).toISOString(), start));
  }

  it('counts the completions of this week only', async () => {
    const app = await boardApp();
    await app.inject({ method: 'POST', url: '/__test/clock', payload: { now: '2031-03-12T15:00:00.000Z' } });
    const entry = (id: string, created_at: string, source = 'CARD_COMPLETED') => ({
      id,
      amount: 10,
      source,
      source_detail: null,
      attributes_affected: {},
      created_at,
    });
    await app.inject({
      method: 'POST',
      url: `/__test/accounts/${DEMO_ACCOUNT.user_id}/game`,
      payload: {
        exp_log: [
          entry('sunday-night', '2031-03-10T02:59:00.000Z'),
          entry('monday', '2031-03-10T03:00:00.000Z'),
          entry('today', '2031-03-12T14:00:00.000Z'),
          entry('focus', '2031-03-12T14:30:00.000Z', 'POMODORO'),
        ],
      },
    });
    assert.equal((await statsOf(app)).cards_completed_week, 2);
  });
});

describe('board test controls', () => {
  it('fills a board with generated cards over its columns, keeping its figures', async () => {
    const app = await boardApp();
    const res = await app.inject({
      method: 'POST',
      url: `/__test/accounts/${DEMO_ACCOUNT.user_id}/board/fill`,
      payload: { count: 500 },
    });
    assert.equal(res.statusCode, 200);
    assert.deepEqual(res.json(), {
      columns: [
        { name: 'To Do', cards: 167 },
        { name: 'Doing', cards: 167 },
        { name: 'Done', cards: 166 },
      ],
    });
    const board = await boardOf(app);
    const cards = board.columns.flatMap((column) => column.cards.map((card) => ({ ...card, column: column.name })));
    assert.equal(new Set(cards.map((card) => card.id)).size, 500);
    assert.ok(cards.every((card) => card.list === card.column && card.due_complete === (card.list === 'Done')));
    assert.deepEqual(new Set(cards.map((card) => card.difficulty)), new Set(DIFFICULTIES));
    const labelIds = new Set(((await call(app, 'GET', '/labels')).json() as BoardLabel[]).map((label) => label.id));
    assert.ok(cards.every((card) => card.labels.every((label) => labelIds.has(label.id))));
    assert.equal((await statsOf(app)).sprints_finalized, 3);

    // Generated Done cards were never rewarded: moving one back and again to Done earns nothing.
    const exp = (await dataOf(app)).game.profile.exp;
    const doneId = board.columns[2]!.cards[0]!.id;
    await call(app, 'POST', `/cards/${doneId}/move`, { list: 'Doing' });
    await call(app, 'POST', `/cards/${doneId}/move`, { list: 'Done' });
    assert.equal((await dataOf(app)).game.profile.exp, exp);
  });

  it('stages a board as described and sets energy; both answer 404 for an unknown account', async () => {
    const app = await boardApp();
    await stage(app, { ...SMALL_BOARD, can_finalize_sprint: false, counters: { sprints_finalized: 9 } });
    const board = await boardOf(app);
    assert.equal(board.can_finalize_sprint, false);
    assert.deepEqual(
      board.columns[0]!.cards[0]!.labels.map((label) => label.name),
      ['Estudo'],
    );
    assert.equal((await statsOf(app)).sprints_finalized, 9);

    await setEnergy(app, 12, 140);
    const { profile } = (await dataOf(app)).game;
    assert.deepEqual([profile.stamina_current, profile.stamina_max], [12, 140]);
    await setEnergy(app, 20);
    assert.equal((await dataOf(app)).game.profile.stamina_max, 140);

    for (const [path, payload] of [
      ['board', SMALL_BOARD],
      ['board/fill', { count: 3 }],
      ['energy', { stamina_current: 1 }],
    ] as const) {
      const res = await app.inject({ method: 'POST', url: `/__test/accounts/u-nobody/${path}`, payload });
      assert.equal(res.statusCode, 404, path);
    }
    const bad = await app.inject({
      method: 'POST',
      url: `/__test/accounts/${DEMO_ACCOUNT.user_id}/energy`,
      payload: { stamina_current: -1 },
    });
    assert.equal(bad.statusCode, 422);
  });
});
