import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import { type AccountData, BOARD_COLUMNS, demoAccountData, emptyAccountData } from '../src/account-data.ts';
import { DEMO_ACCOUNT, Store } from '../src/state.ts';
import { makeApp } from './helpers.ts';

const SEED_TIME = new Date('2031-03-09T15:00:00.000Z');

const dataOf = (app: FastifyInstance, userId: string) =>
  app.inject({ method: 'GET', url: `/__test/accounts/${encodeURIComponent(userId)}/data` });

async function signUp(app: FastifyInstance, name: string) {
  const res = await app.inject({
    method: 'POST',
    url: '/api/v1/auth/signup',
    payload: { email: `${name}@example.com`, password: 'segredo-longo', name },
  });
  assert.equal(res.statusCode, 201);
  return res.json() as { user_id: string; token: string };
}

const sync = (app: FastifyInstance, token: string) =>
  app.inject({ method: 'POST', url: '/api/v1/sync', headers: { authorization: `Bearer ${token}` } });

const cardCount = (data: AccountData) => data.board.columns.reduce((sum, column) => sum + column.cards.length, 0);

describe("each account's own data, through the service", () => {
  it('is rich for the demo account and empty for a new sign-up', async () => {
    const app = await makeApp({ testMode: true });
    const demo = (await dataOf(app, DEMO_ACCOUNT.user_id)).json() as AccountData;
    assert.ok(cardCount(demo) >= 3);
    assert.ok(demo.board.labels.length > 0);
    assert.ok(demo.game.profile.level > 1);

    const ana = await signUp(app, 'ana');
    const fresh = (await dataOf(app, ana.user_id)).json() as AccountData;
    assert.deepEqual(fresh, emptyAccountData());
    assert.deepEqual(
      fresh.board.columns.map((column) => [column.name, column.cards.length]),
      [
        ['To Do', 0],
        ['Doing', 0],
        ['Done', 0],
      ],
    );
    assert.equal(fresh.game.profile.level, 1);
  });

  it('keeps a write in the account that made it', async () => {
    const app = await makeApp({ testMode: true });
    const ana = await signUp(app, 'ana');
    const bia = await signUp(app, 'bia');
    const synced = await sync(app, ana.token);
    assert.equal(synced.statusCode, 202);

    const last = async (userId: string) => ((await dataOf(app, userId)).json() as AccountData).sync.last_synced_at;
    assert.equal(await last(ana.user_id), synced.json().synced_at);
    assert.equal(await last(bia.user_id), null);
    assert.equal(await last(DEMO_ACCOUNT.user_id), null);
  });

  it('goes back to the seed on reset: demo data as seeded, signed-up accounts gone', async () => {
    const app = await makeApp({ testMode: true });
    const ana = await signUp(app, 'ana');
    const login = await app.inject({
      method: 'POST',
      url: '/api/v1/auth/login',
      payload: { email: DEMO_ACCOUNT.email, password: DEMO_ACCOUNT.password },
    });
    await sync(app, login.json().token);
    assert.notEqual(((await dataOf(app, DEMO_ACCOUNT.user_id)).json() as AccountData).sync.last_synced_at, null);

    await app.inject({ method: 'POST', url: '/__test/reset' });
    const demo = (await dataOf(app, DEMO_ACCOUNT.user_id)).json() as AccountData;
    assert.equal(demo.sync.last_synced_at, null);
    assert.ok(cardCount(demo) >= 3);
    const gone = await dataOf(app, ana.user_id);
    assert.equal(gone.statusCode, 404);
    assert.equal(typeof gone.json().detail, 'string');
  });

  it('is not readable without test mode', async () => {
    const app = await makeApp();
    const res = await dataOf(app, DEMO_ACCOUNT.user_id);
    assert.equal(res.statusCode, 404);
    assert.equal(res.json().detail, 'Rota não encontrada.');
  });
});

describe('Store account data', () => {
  it('gives every new account a record of its own, whichever way it was made', () => {
    const pristine = structuredClone(emptyAccountData());
    const store = new Store(() => SEED_TIME);
    const ana = store.addAccount({
      email: 'ana@example.com',
      name: 'Ana',
      password: { salt: Buffer.alloc(0), hash: Buffer.alloc(0) },
    });
    const bia = store.bindToken('tok-bia', { user_id: 'u-bia', email: 'bia@example.com', name: 'Bia' });

    const anaData = store.dataOf(ana.user_id);
    anaData.board.columns[0]!.cards.push({ ...demoAccountData(SEED_TIME).board.columns[0]!.cards[0]!, list: 'To Do' });
    anaData.board.labels.push({ id: 'lbl-x', name: 'X', color: 'red' });
    anaData.game.profile.attributes.INT += 3;
    anaData.game.profile.debuffs.push('Cansado');

    assert.deepEqual(store.dataOf(bia.user_id), pristine);
    const cai = store.addAccount({
      email: 'cai@example.com',
      name: 'Cai',
      password: { salt: Buffer.alloc(0), hash: Buffer.alloc(0) },
    });
    assert.deepEqual(store.dataOf(cai.user_id), pristine);
    assert.deepEqual(store.dataOf(DEMO_ACCOUNT.user_id), demoAccountData(SEED_TIME));
  });

  it('restores the demo seed on reset, however deep the writes went', () => {
    const store = new Store(() => SEED_TIME);
    const seeded = structuredClone(store.dataOf(DEMO_ACCOUNT.user_id));
    const demo = store.dataOf(DEMO_ACCOUNT.user_id);
    const first = demo.board.columns[0]!.cards[0]!;
    first.labels[0]!.name = 'Renomeada';
    demo.board.columns[2]!.cards.push(first);
    demo.board.labels.pop();
    demo.game.profile.attributes.FOR = 99;

    store.reset();
    assert.deepEqual(store.dataOf(DEMO_ACCOUNT.user_id), seeded);
    assert.throws(() => store.dataOf('u-unknown'));
  });

  it('seeds game records whose ids are unique in each list, so each can be changed alone', () => {
    const { game } = demoAccountData(SEED_TIME);
    const lists: Record<string, Array<{ id: string }>> = {
      quests: game.quests,
      recurring: game.recurring,
      wishes: game.wishes,
      shadows: game.shadows,
      skills: game.skills,
      penalties: game.penalties,
    };
    for (const [name, records] of Object.entries(lists)) {
      const ids = records.map((record) => record.id);
      assert.equal(new Set(ids).size, ids.length, `repeated id in ${name}: ${ids.join(', ')}`);
    }
  });

  it('seeds a board that holds together: cards in the column they name, labels from the board', () => {
    const demo = demoAccountData(SEED_TIME);
    assert.deepEqual(
      demo.board.columns.map((column) => column.name),
      BOARD_COLUMNS.map((column) => column.name),
    );
    const labelIds = new Set(demo.board.labels.map((label) => label.id));
    const cardIds = new Set<string>();
    for (const column of demo.board.columns) {
      for (const card of column.cards) {
        assert.equal(card.list, column.name, card.id);
        assert.equal(card.due_complete, column.name === 'Done', card.id);
        assert.ok(
          card.labels.every((label) => labelIds.has(label.id)),
          card.id,
        );
        assert.ok(!cardIds.has(card.id), `duplicate card id ${card.id}`);
        cardIds.add(card.id);
        // Open cards are due after the seed's time, except the one left overdue in Doing on purpose;
        // the finished one was due before it.
        if (card.due !== null) {
          const overdue = Date.parse(card.due) <= SEED_TIME.getTime();
          assert.equal(overdue, card.due_complete || card.id === 'card-resumo', card.id);
        }
      }
    }
  });
});
