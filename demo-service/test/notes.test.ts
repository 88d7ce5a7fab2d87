import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import type { LiveEvent } from '../src/events.ts';
import { NOTE_CATEGORIES, type Note } from '../src/notes.ts';
import { DEMO_ACCOUNT } from '../src/state.ts';
import { demoPlayerApp } from './helpers.ts';

const API = '/api/v1';
const TOKEN = 'tok-notes';
const USER = DEMO_ACCOUNT.user_id;

function call(app: FastifyInstance, method: 'GET' | 'POST' | 'PUT' | 'DELETE', path: string, payload?: unknown) {
  return app.inject({
    method,
    url: `${API}${path}`,
    headers: {
      authorization: `Bearer ${TOKEN}`,
      ...(payload === undefined ? {} : { 'content-type': 'application/json' }),
    },
    ...(payload === undefined ? {} : { payload: JSON.stringify(payload) }),
  });
}

const list = async (app: FastifyInstance, query = '') => (await call(app, 'GET', `/notes${query}`)).json() as Note[];

function recordEvents(app: FastifyInstance): LiveEvent[] {
  const seen: LiveEvent[] = [];
  app.events.subscribe(USER, (event) => seen.push(event));
  return seen;
}

const DAY_MS = 86_400_000;

describe('the demo player’s notes', () => {
  it('are about fifteen over a month, in every category, some pinned, newest edit first', async () => {
    const app = await demoPlayerApp(TOKEN);
    const notes = await list(app);
    assert.ok(notes.length >= 12 && notes.length <= 20, `${notes.length} notes`);
    assert.deepEqual(new Set(notes.map((note) => note.category)), new Set(NOTE_CATEGORIES));
    assert.ok(notes.some((note) => note.pinned) && notes.some((note) => !note.pinned));
    const created = notes.map((note) => Date.parse(note.created_at));
    assert.ok(Math.max(...created) - Math.min(...created) >= 25 * DAY_MS);
    const edits = notes.map((note) => note.updated_at);
    assert.deepEqual(edits, [...edits].sort().reverse());
  });

  it('a new sign-up starts without notes or tags', async () => {
    const app = await demoPlayerApp(TOKEN);
    const signup = await app.inject({
      method: 'POST',
      url: `${API}/auth/signup`,
      payload: { email: 'nova@quorvel.app', password: 'uma-senha-boa', name: 'Nova' },
    });
    const { token } = signup.json() as { token: string };
    const headers = { authorization: `Bearer ${token}` };
    assert.deepEqual((await app.inject({ url: `${API}/notes`, headers })).json(), []);
    assert.deepEqual((await app.inject({ url: `${API}/notes/tags`, headers })).json(), { tags: [] });
  });
});

describe('searching and filtering notes', () => {
  const cases: [query: string, expected: (note: Note) => boolean][] = [
    // Accents and case do not matter, in the query or in the note.
    ['?q=REUNIAO', (note) => /reunião/i.test(note.title + note.content)],
    ['?q=reunião', (note) => /reunião/i.test(note.title + note.content)],
    // Tags are searched too.
    ['?q=calculo', (note) => /cálculo/i.test(note.title + note.content + note.tags.join(' '))],
    ['?tag=CASA', (note) => note.tags.includes('casa')],
    ['?category=reuniao', (note) => note.category === 'reuniao'],
    ['?pinned=true', (note) => note.pinned],
    ['?q=casa&category=geral', (note) => note.category === 'geral' && note.tags.includes('casa')],
  ];
  for (const [query, expected] of cases) {
    it(`${query} gives exactly the matching notes`, async () => {
      const app = await demoPlayerApp(TOKEN);
      const all = await list(app);
      const found = await list(app, query);
      assert.ok(found.length > 0, 'the seed has matches');
      assert.deepEqual(
        found.map((note) => note.id),
        all.filter(expected).map((note) => note.id),
      );
    });
  }

  it('an unknown category or pinned value is refused; an empty search gives everything', async () => {
    const app = await demoPlayerApp(TOKEN);
    assert.equal((await call(app, 'GET', '/notes?category=outra')).statusCode, 422);
    assert.equal((await call(app, 'GET', '/notes?pinned=sim')).statusCode, 422);
    assert.equal((await list(app, '?q=')).length, (await list(app)).length);
  });

  it('tags come with their counts, most used first', async () => {
    const app = await demoPlayerApp(TOKEN);
    const { tags } = (await call(app, 'GET', '/notes/tags')).json() as { tags: { name: string; count: number }[] };
    const notes = await list(app);
    for (const { name, count } of tags) assert.equal(count, notes.filter((note) => note.tags.includes(name)).length);
    assert.deepEqual(
      tags.map((tag) => tag.count),
      [...tags.map((tag) => tag.count)].sort((a, b) => b - a),
    );
    assert.equal(tags[0]!.name, 'casa');
    const { categories } = (await call(app, 'GET', '/notes/categories')).json() as { categories: string[] };
    assert.deepEqual(categories, [...NOTE_CATEGORIES]);
  });
});

describe('writing notes', () => {
  it('creates, reads, changes and deletes a note, each write publishing a NOTE event', async () => {
    const app = await demoPlayerApp(TOKEN);
    const events = recordEvents(app);
    const created = await call(app, 'POST', '/notes', {
      title: '  Ideia nova ',
      content: 'Texto',
      tags: [' a', 'b', '', 'A '],
      category: 'ideia',
      pinned: false,
    });
    assert.equal(created.statusCode, 201);
    const note = created.json() as Note;
    assert.equal(note.title, 'Ideia nova');
    assert.deepEqual(note.tags, ['a', 'b']);
    assert.equal(note.created_at, note.updated_at);
    assert.deepEqual(((await call(app, 'GET', `/notes/${note.id}`)).json() as Note).title, 'Ideia nova');

    const pinned = (await call(app, 'PUT', `/notes/${note.id}`, { pinned: true })).json() as Note;
    assert.equal(pinned.pinned, true);
    assert.equal(pinned.content, 'Texto', 'a partial change keeps the other fields');

    assert.equal((await call(app, 'DELETE', `/notes/${note.id}`)).statusCode, 204);
    assert.equal((await call(app, 'GET', `/notes/${note.id}`)).statusCode, 404);
    assert.deepEqual(
      events.map((event) => `${event.event_type} ${event.event}`),
      ['NOTE CREATED', 'NOTE UPDATED', 'NOTE DELETED'],
    );
    assert.deepEqual(events[1]!.metadata, { note_id: note.id, fields: ['pinned'] });
  });

  it('moves the edit time only on a real change, and publishes nothing for an unchanged one', async () => {
    const app = await demoPlayerApp(TOKEN);
    const [first] = await list(app);
    const events = recordEvents(app);
    const { title, content, tags, category, pinned } = first!;
    await app.inject({ method: 'POST', url: '/__test/clock', payload: { advance_ms: 60_000 } });
    const same = (await call(app, 'PUT', `/notes/${first!.id}`, { title, content, tags, category, pinned })).json();
    assert.equal((same as Note).updated_at, first!.updated_at);
    assert.deepEqual(events, []);
    const moved = (await call(app, 'PUT', `/notes/${first!.id}`, { tags: [...tags, 'nova'] })).json() as Note;
    assert.ok(moved.updated_at > first!.updated_at);
    assert.equal(moved.created_at, first!.created_at);
    assert.equal(events.length, 1);
  });

  it('refuses bad input with a Portuguese detail and unknown ids with 404', async () => {
    const app = await demoPlayerApp(TOKEN);
    const refused: [method: 'POST' | 'PUT', path: string, body: unknown][] = [
      ['POST', '/notes', { title: ' ', content: '' }],
      ['POST', '/notes', { title: 'x', category: 'outra' }],
      ['POST', '/notes', { title: 'x', tags: 'a,b' }],
      ['POST', '/notes', { title: 'x', cor: 'azul' }],
      ['PUT', '/notes/note-ideia-app', {}],
      ['PUT', '/notes/note-ideia-app', { pinned: 'sim' }],
    ];
    for (const [method, path, body] of refused) {
      const answer = await call(app, method, path, body);
      assert.equal(answer.statusCode, 422, JSON.stringify(body));
      assert.match((answer.json() as { detail: string }).detail, /[a-zçãõéí]/);
    }
    for (const [method, payload] of [['GET'], ['PUT', { pinned: true }], ['DELETE']] as const) {
      const answer = await call(app, method, '/notes/nao-existe', payload);
      assert.equal(answer.statusCode, 404);
      assert.deepEqual(answer.json(), { detail: 'Nota não encontrada.' });
    }
  });

  it('keeps each account’s notes to itself', async () => {
    const app = await demoPlayerApp(TOKEN);
    await app.inject({
      method: 'POST',
      url: '/__test/sessions',
      payload: { token: 'tok-outra', user_id: 'u-outra', email: 'outra@quorvel.app', name: 'Outra' },
    });
    const other = { authorization: `Bearer tok-outra` };
    assert.equal((await app.inject({ url: `${API}/notes/note-ideia-app`, headers: other })).statusCode, 404);
    assert.equal(
      (await app.inject({ method: 'DELETE', url: `${API}/notes/note-ideia-app`, headers: other })).statusCode,
      404,
    );
    assert.equal((await call(app, 'GET', '/notes/note-ideia-app')).statusCode, 200);
  });

  it('the fill control replaces the notes by generated ones', async () => {
    const app = await demoPlayerApp(TOKEN);
    const filled = await app.inject({
      method: 'POST',
      url: `/__test/accounts/${USER}/notes/fill`,
      payload: { count: 1000 },
    });
    assert.deepEqual(filled.json(), { notes: 1000 });
    const notes = await list(app);
    assert.equal(notes.length, 1000);
    assert.equal(new Set(notes.map((note) => note.id)).size, 1000);
    assert.ok(notes.some((note) => note.content.length > 240));
  });
});
