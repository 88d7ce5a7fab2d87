import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import type { LiveEvent } from '../src/events.ts';
import { saoPauloDate } from '../src/sao-paulo-time.ts';
import { DEMO_ACCOUNT } from '../src/state.ts';
import { LEVEL_LABELS } from '../src/study.ts';
import { demoPlayerApp } from './helpers.ts';

const STUDY = '/api/v1/study';
const TOKEN = 'tok-study';
const DEMO: string = DEMO_ACCOUNT.user_id;
const DAY_MS = 24 * 60 * 60 * 1000;

interface Track {
  id: string;
  title: string;
  status: string;
  level: number;
  level_label: string;
  lessons_generated: number;
  lessons_answered: number;
  questions_per_lesson: number;
  guidance: string;
  max_level_reached: number;
  extensions: unknown[];
}

interface Source {
  id: string;
  title: string;
  status: string;
  kind: string;
  meta: { indexed_pages?: number };
  error: { message: string; action: string } | null;
}

/** A signed-in request to the study routes. */
async function call(app: FastifyInstance, method: string, path: string, payload?: unknown, token = TOKEN) {
  return app.inject({
    method: method as 'GET',
    url: `${STUDY}${path}`,
    headers: { authorization: `Bearer ${token}` },
    ...(payload === undefined ? {} : { payload: payload as object }),
  });
}

const control = (app: FastifyInstance, path: string, payload: object = {}) =>
  app.inject({ method: 'POST', url: `/__test/${path}`, payload });

/** A second, new account on the same service, signed in with `token`. */
async function newAccount(app: FastifyInstance, token = 'tok-new') {
  const res = await control(app, 'sessions', { token, user_id: 'u-new', email: 'nova@quorvel.app', name: 'Nova' });
  assert.equal(res.statusCode, 201);
  return { token, userId: 'u-new' };
}

const tracksOf = async (app: FastifyInstance, user = DEMO, token = TOKEN) =>
  (await call(app, 'GET', `/tracks/${user}`, undefined, token)).json() as Track[];

const newTrack = async (app: FastifyInstance, fields: object = {}) => {
  const res = await call(app, 'POST', `/tracks/${DEMO}`, { title: 'Química', topic: 'Estequiometria', ...fields });
  assert.equal(res.statusCode, 201, res.body);
  return res.json() as Track;
};

describe('study seeds', () => {
  it('lists the demo account active tracks in order, with their pending lessons, and never the abandoned one', async () => {
    const app = await demoPlayerApp(TOKEN);
    const tracks = await tracksOf(app);
    assert.deepEqual(
      tracks.map((track) => [track.title, track.status, track.lessons_generated - track.lessons_answered]),
      [
        ['Logaritmos', 'ACTIVE', 1],
        ['Trigonometria', 'ACTIVE', 1],
        ['Inglês técnico', 'ACTIVE', 0],
      ],
    );
    const logaritmos = tracks[0]!;
    assert.equal(logaritmos.level, 4);
    assert.equal(logaritmos.level_label, 'Rank D+');
    assert.equal(logaritmos.extensions.length, 1);

    const abandoned = (await call(app, 'GET', `/tracks/${DEMO}?status=ABANDONED`)).json() as Track[];
    assert.deepEqual(
      abandoned.map((track) => track.title),
      ['Estatística'],
    );
  });

  it('dates the Logaritmos lesson yesterday and the Trigonometria one today, in São Paulo', async () => {
    const app = await demoPlayerApp(TOKEN);
    const now = Date.now();
    const [logaritmos, trigonometria, ingles] = await tracksOf(app);
    const pending = async (track: Track) => (await call(app, 'GET', `/tracks/by-id/${track.id}/pending`)).json();
    assert.equal((await pending(logaritmos!)).lesson_date, saoPauloDate(new Date(now - DAY_MS)));
    assert.equal((await pending(trigonometria!)).lesson_date, saoPauloDate(new Date(now)));
    assert.equal(await pending(ingles!), null);
  });

  it('gives Logaritmos two ready sources and one failed with its message and action, one of them imported', async () => {
    const app = await demoPlayerApp(TOKEN);
    const [logaritmos] = await tracksOf(app);
    const list = (await call(app, 'GET', `/tracks/by-id/${logaritmos!.id}/sources`)).json();
    assert.equal(list.indexing, 0);
    assert.equal(list.configured, true);
    assert.deepEqual(
      list.sources.map((source: Source) => source.status),
      ['READY', 'READY', 'ERROR'],
    );
    assert.ok(list.sources.some((source: Source) => source.kind === 'imported'));
    const failed = list.sources.find((source: Source) => source.status === 'ERROR');
    assert.ok(failed.error.message && failed.error.action);
    assert.ok(
      list.sources
        .filter((source: Source) => source.status === 'READY')
        .every((s: Source) => (s.meta.indexed_pages ?? 0) > 0),
    );
  });

  it('starts a new account with no track and no review', async () => {
    const app = await demoPlayerApp(TOKEN);
    const other = await newAccount(app);
    assert.deepEqual(await tracksOf(app, other.userId, other.token), []);
    const stats = (await call(app, 'GET', '/review/stats', undefined, other.token)).json();
    assert.deepEqual(stats, { total: 0, due_today: 0, exp_remaining: 30 });
  });

  it('counts the demo review items due today', async () => {
    const app = await demoPlayerApp(TOKEN);
    const stats = (await call(app, 'GET', '/review/stats')).json();
    assert.deepEqual(stats, { total: 8, due_today: 5, exp_remaining: 30 });
    // Two days on, the item due then joins those of today.
    await control(app, 'clock', { advance_ms: 2 * DAY_MS });
    assert.equal((await call(app, 'GET', '/review/stats')).json().due_today, 6);
  });
});

describe('study levels and tracks', () => {
  it('answers the ten level labels', async () => {
    const app = await demoPlayerApp(TOKEN);
    const res = await call(app, 'GET', '/levels');
    assert.equal(res.statusCode, 200);
    assert.deepEqual(res.json().labels, Object.fromEntries(Object.entries(LEVEL_LABELS)));
    assert.equal(res.json().labels['10'], 'Rank S');
  });

  it('creates a track with the defaults, lists it last and publishes it', async () => {
    const app = await demoPlayerApp(TOKEN);
    const events: LiveEvent[] = [];
    app.events.subscribe(DEMO, (event) => events.push(event));
    const track = await newTrack(app, { title: '  Química  ' });
    assert.equal(track.title, 'Química');
    assert.equal(track.level, 1);
    assert.equal(track.questions_per_lesson, 4);
    assert.equal(track.status, 'ACTIVE');
    assert.equal(track.lessons_generated, 0);
    assert.deepEqual(track.extensions, []);
    assert.equal((await tracksOf(app)).at(-1)!.id, track.id);
    assert.deepEqual(
      events.map((event) => [event.event_type, event.event, event.metadata.track_id]),
      [['STUDY', 'TRACK_CREATED', track.id]],
    );
  });

  const refused: Array<[string, string, string, unknown]> = [
    ['a missing title', 'POST', 'create', { topic: 'x' }],
    ['a blank title', 'POST', 'create', { title: '   ' }],
    ['a title that is not text', 'POST', 'create', { title: 7 }],
    ['a title over 200 characters', 'POST', 'create', { title: 'x'.repeat(201) }],
    ['level 0', 'POST', 'create', { title: 'T', level: 0 }],
    ['level 11', 'POST', 'create', { title: 'T', level: 11 }],
    ['a fractional level', 'POST', 'create', { title: 'T', level: 2.5 }],
    ['a level as text', 'POST', 'create', { title: 'T', level: '3' }],
    ['11 questions', 'POST', 'create', { title: 'T', questions_per_lesson: 11 }],
    ['a topic that is not text', 'POST', 'create', { title: 'T', topic: ['a'] }],
    ['a list body', 'POST', 'create', ['T']],
    ['a change of nothing', 'PATCH', 'track', {}],
    ['a change to a blank title', 'PATCH', 'track', { title: '' }],
    ['a change to level 12', 'PATCH', 'track', { level: 12 }],
    ['an extension with both texts blank', 'POST', 'extend', { feedback: '  ', instructions: '' }],
    ['an extension without texts', 'POST', 'extend', {}],
    ['an extension with feedback as a number', 'POST', 'extend', { feedback: 1, instructions: 'x' }],
    ['a URL that is not one', 'POST', 'url', { url: 'não é url' }],
    ['a URL of another scheme', 'POST', 'url', { url: 'file:///etc/passwd' }],
    ['a missing URL', 'POST', 'url', {}],
    ['a generation without key', 'POST', 'generation', {}],
    ['a generation with a blank key', 'POST', 'generation', { idempotency_key: ' ' }],
  ];
  const pathFor: Record<string, string> = {
    create: `/tracks/${DEMO}`,
    track: '/tracks/by-id/trk-ingles',
    extend: '/tracks/by-id/trk-ingles/extend',
    url: '/tracks/by-id/trk-ingles/sources/url',
    generation: '/tracks/by-id/trk-ingles/lesson-generation',
  };
  for (const [name, method, target, payload] of refused) {
    it(`refuses ${name} with 422 and a detail text, changing nothing`, async () => {
      const app = await demoPlayerApp(TOKEN);
      const before = JSON.stringify(await tracksOf(app));
      const res = await call(app, method, pathFor[target]!, payload);
      assert.equal(res.statusCode, 422, res.body);
      assert.equal(typeof res.json().detail, 'string');
      assert.ok(res.json().detail.length > 0);
      assert.equal(JSON.stringify(await tracksOf(app)), before);
      const sources = (await call(app, 'GET', '/tracks/by-id/trk-ingles/sources')).json();
      assert.deepEqual(sources.sources, []);
      assert.equal((await call(app, 'GET', '/tracks/by-id/trk-ingles/lesson-generation')).json(), null);
    });
  }

  it('changes only the fields sent', async () => {
    const app = await demoPlayerApp(TOKEN);
    const res = await call(app, 'PATCH', '/tracks/by-id/trk-ingles', { level: 5, guidance: 'Mais exemplos' });
    assert.equal(res.statusCode, 200);
    const track = res.json();
    assert.deepEqual(
      [track.title, track.level, track.guidance, track.max_level_reached],
      ['Inglês técnico', 5, 'Mais exemplos', 5],
    );
    assert.equal(track.level_label, 'Rank C');
  });

  it('extends a track keeping its level and recording the cycle that ended', async () => {
    const app = await demoPlayerApp(TOKEN);
    const feedback = ' Propriedades e mudança de base ';
    const res = await call(app, 'POST', '/tracks/by-id/trk-logaritmos/extend', { feedback, instructions: '' });
    assert.equal(res.statusCode, 200);
    const track = res.json();
    assert.equal(track.level, 4);
    assert.equal(track.level_label, 'Rank D+');
    assert.equal(track.extensions.length, 2);
    assert.deepEqual(track.extensions[1], {
      date: saoPauloDate(new Date()),
      level_at: 4,
      feedback,
      instructions: '',
    });
  });

  it('abandons a track: it leaves the list, its record stays, and changes to it answer 409', async () => {
    const app = await demoPlayerApp(TOKEN);
    assert.equal((await call(app, 'DELETE', '/tracks/by-id/trk-trigonometria')).statusCode, 204);
    assert.deepEqual(
      (await tracksOf(app)).map((track) => track.id),
      ['trk-logaritmos', 'trk-ingles'],
    );
    const kept = (await call(app, 'GET', '/tracks/by-id/trk-trigonometria')).json();
    assert.equal(kept.status, 'ABANDONED');
    const extend = await call(app, 'POST', '/tracks/by-id/trk-trigonometria/extend', { feedback: 'x' });
    assert.equal(extend.statusCode, 409);
    assert.equal((await call(app, 'DELETE', '/tracks/by-id/trk-trigonometria')).statusCode, 204);
  });

  it('refuses a path naming another user with 403, and another account’s track with 404', async () => {
    const app = await demoPlayerApp(TOKEN);
    const other = await newAccount(app);
    assert.equal((await call(app, 'GET', `/tracks/${other.userId}`)).statusCode, 403);
    assert.equal((await call(app, 'POST', `/tracks/${other.userId}`, { title: 'Invasão' })).statusCode, 403);
    assert.deepEqual(await tracksOf(app, other.userId, other.token), []);
    for (const [method, path] of [
      ['GET', '/tracks/by-id/trk-logaritmos'],
      ['GET', '/tracks/by-id/trk-logaritmos/sources'],
      ['DELETE', '/tracks/by-id/trk-logaritmos'],
    ] as const) {
      assert.equal((await call(app, method, path, undefined, other.token)).statusCode, 404, `${method} ${path}`);
    }
    assert.equal((await tracksOf(app)).length, 3);
  });

  it('answers 401 without a session', async () => {
    const app = await demoPlayerApp(TOKEN);
    assert.equal((await call(app, 'GET', `/tracks/${DEMO}`, undefined, 'nope')).statusCode, 401);
    assert.equal((await call(app, 'GET', '/review/stats', undefined, 'nope')).statusCode, 401);
  });
});

/** Posts a multipart form with one file part, encoded the way a browser's FormData is. */
async function upload(
  app: FastifyInstance,
  track: string,
  {
    bytes,
    name,
    field = 'file',
    extra,
  }: { bytes: Uint8Array<ArrayBuffer>; name: string; field?: string; extra?: string },
) {
  const form = new FormData();
  form.append(field, new Blob([bytes], { type: 'application/octet-stream' }), name);
  if (extra !== undefined) form.append('note', extra);
  const encoded = new Response(form);
  return app.inject({
    method: 'POST',
    url: `${STUDY}/tracks/by-id/${track}/sources`,
    headers: { authorization: `Bearer ${TOKEN}`, 'content-type': encoded.headers.get('content-type')! },
    payload: Buffer.from(await encoded.arrayBuffer()),
  });
}

const text = (value: string) => new Uint8Array(Buffer.from(value, 'latin1'));

// Three page objects under one page tree node: the tree's "/Type /Pages" must not count.
const THREE_PAGE_PDF = text(
  [
    '%PDF-1.4',
    '1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj',
    '2 0 obj << /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >> endobj',
    '3 0 obj << /Type /Page /Parent 2 0 R >> endobj',
    '4 0 obj << /Type/Page /Parent 2 0 R >> endobj',
    '5 0 obj << /Type /Page /Parent 2 0 R >> endobj',
    'trailer << /Root 1 0 R >>',
    '%%EOF',
  ].join('\n'),
);

const sourcesOf = async (app: FastifyInstance, track: string) =>
  (await call(app, 'GET', `/tracks/by-id/${track}/sources`)).json() as {
    sources: Source[];
    indexing: number;
    configured: boolean;
  };

const sourceOf = async (app: FastifyInstance, track: string, id: string) =>
  (await sourcesOf(app, track)).sources.find((source) => source.id === id)!;

const advance = (app: FastifyInstance, seconds: number) => control(app, 'clock', { advance_ms: seconds * 1000 });

describe('study sources', () => {
  it('indexes an upload for 8 s of the service clock, then counts the PDF page objects', async () => {
    const app = await demoPlayerApp(TOKEN);
    const track = await newTrack(app);
    const events: LiveEvent[] = [];
    app.events.subscribe(DEMO, (event) => events.push(event));
    const res = await upload(app, track.id, { bytes: THREE_PAGE_PDF, name: 'capitulo.pdf' });
    assert.equal(res.statusCode, 201, res.body);
    const added = res.json();
    assert.deepEqual([added.status, added.title], ['PROCESSING', 'capitulo.pdf']);

    await advance(app, 7);
    let list = await sourcesOf(app, track.id);
    assert.equal(list.indexing, 1);
    assert.equal(list.sources[0]!.status, 'PROCESSING');
    assert.deepEqual(list.sources[0]!.meta, {});

    await advance(app, 1);
    list = await sourcesOf(app, track.id);
    assert.equal(list.indexing, 0);
    assert.deepEqual([list.sources[0]!.id, list.sources[0]!.status], [added.source_id, 'READY']);
    assert.equal(list.sources[0]!.meta.indexed_pages, 3);
    assert.deepEqual(
      events.map((event) => `${event.event_type}/${event.event}`),
      ['STUDY/SOURCE_ADDED', 'STUDY/SOURCE_READY'],
    );
  });

  it('counts a text file, an image and a URL as one page', async () => {
    const app = await demoPlayerApp(TOKEN);
    const track = await newTrack(app);
    await upload(app, track.id, { bytes: text('Resumo: /Type /Page em texto não é PDF.'), name: 'resumo.txt' });
    await upload(app, track.id, { bytes: new Uint8Array([0x89, 0x50, 0x4e, 0x47]), name: 'Anotação.png' });
    const url = await call(app, 'POST', `/tracks/by-id/${track.id}/sources/url`, { url: ' https://example.org/a ' });
    assert.equal(url.statusCode, 201);
    assert.equal(url.json().title, 'https://example.org/a');
    await advance(app, 8);
    const { sources } = await sourcesOf(app, track.id);
    assert.deepEqual(
      sources.map((source) => [source.title, source.kind, source.status, source.meta.indexed_pages]),
      [
        ['resumo.txt', 'upload', 'READY', 1],
        ['Anotação.png', 'upload', 'READY', 1],
        ['https://example.org/a', 'url', 'READY', 1],
      ],
    );
  });

  it('ends an empty file, a PDF without pages, and a name or URL containing "erro" in ERROR with message and action', async () => {
    const app = await demoPlayerApp(TOKEN);
    const track = await newTrack(app);
    const sent = [
      await upload(app, track.id, { bytes: new Uint8Array(), name: 'vazio.pdf' }),
      await upload(app, track.id, {
        bytes: text('%PDF-1.4\n2 0 obj << /Type /Pages >> endobj'),
        name: 'sem-paginas.pdf',
      }),
      await upload(app, track.id, { bytes: THREE_PAGE_PDF, name: 'ERRO-de-digitalizacao.pdf' }),
      await call(app, 'POST', `/tracks/by-id/${track.id}/sources/url`, { url: 'https://example.org/erro' }),
    ];
    assert.deepEqual(
      sent.map((res) => [res.statusCode, res.json().status]),
      Array(4).fill([201, 'PROCESSING']),
    );
    await advance(app, 8);
    const { sources } = await sourcesOf(app, track.id);
    assert.deepEqual(
      sources.map((source) => source.status),
      ['ERROR', 'ERROR', 'ERROR', 'ERROR'],
    );
    for (const source of sources) {
      assert.ok(source.error?.message && source.error.action, source.title);
      assert.deepEqual(source.meta, {});
    }
    // A name merely near "erro" indexes.
    await upload(app, track.id, { bytes: THREE_PAGE_PDF, name: 'terra.pdf' });
    await advance(app, 8);
    assert.equal((await sourcesOf(app, track.id)).sources.at(-1)!.status, 'READY');
  });

  it('refuses a file over 25 MB with a bare 413 and keeps no source', async () => {
    const app = await demoPlayerApp(TOKEN);
    const track = await newTrack(app);
    const res = await upload(app, track.id, { bytes: new Uint8Array(25 * 1024 * 1024 + 1), name: 'grande.pdf' });
    assert.equal(res.statusCode, 413);
    assert.equal(res.body, '');
    assert.deepEqual((await sourcesOf(app, track.id)).sources, []);
    // Exactly 25 MB is taken.
    const limit = await upload(app, track.id, { bytes: new Uint8Array(25 * 1024 * 1024), name: 'limite.bin' });
    assert.equal(limit.statusCode, 201);
  });

  const badForms: Array<[string, Parameters<typeof upload>[2], number]> = [
    ['a file in another field', { bytes: THREE_PAGE_PDF, name: 'a.pdf', field: 'arquivo' }, 422],
    ['a text field besides the file', { bytes: THREE_PAGE_PDF, name: 'a.pdf', extra: 'x' }, 422],
  ];
  for (const [name, form, status] of badForms) {
    it(`refuses ${name} with ${status} and a detail, keeping no source`, async () => {
      const app = await demoPlayerApp(TOKEN);
      const track = await newTrack(app);
      const res = await upload(app, track.id, form);
      assert.equal(res.statusCode, status);
      assert.equal(typeof res.json().detail, 'string');
      assert.deepEqual((await sourcesOf(app, track.id)).sources, []);
    });
  }

  it('refuses a body that is not a multipart form with 415', async () => {
    const app = await demoPlayerApp(TOKEN);
    const res = await call(app, 'POST', '/tracks/by-id/trk-ingles/sources', { file: 'x' });
    assert.equal(res.statusCode, 415);
    assert.equal(typeof res.json().detail, 'string');
  });

  it('retries a failed upload; refuses an imported or a ready source with 409', async () => {
    const app = await demoPlayerApp(TOKEN);
    const retry = (id: string) => call(app, 'POST', `/tracks/by-id/trk-logaritmos/sources/${id}/retry`);
    assert.equal((await retry('src-artigo')).statusCode, 409);
    assert.equal((await retry('src-apostila')).statusCode, 409);
    assert.equal((await retry('nada')).statusCode, 404);
    const res = await retry('src-escaneado');
    assert.equal(res.statusCode, 200);
    assert.equal(res.json().status, 'PROCESSING');
    assert.equal((await sourceOf(app, 'trk-logaritmos', 'src-escaneado')).error, null);
    await advance(app, 8);
    const source = await sourceOf(app, 'trk-logaritmos', 'src-escaneado');
    assert.deepEqual([source.status, source.meta.indexed_pages], ['READY', 3]);
  });

  it('removes a source from its track only', async () => {
    const app = await demoPlayerApp(TOKEN);
    assert.equal((await call(app, 'DELETE', '/tracks/by-id/trk-ingles/sources/src-apostila')).statusCode, 404);
    assert.equal((await call(app, 'DELETE', '/tracks/by-id/trk-logaritmos/sources/src-apostila')).statusCode, 204);
    assert.deepEqual(
      (await sourcesOf(app, 'trk-logaritmos')).sources.map((source) => source.id),
      ['src-artigo', 'src-escaneado'],
    );
  });
});

const startGeneration = (app: FastifyInstance, track: string, key: string) =>
  call(app, 'POST', `/tracks/by-id/${track}/lesson-generation`, { idempotency_key: key });

describe('lesson generation start', () => {
  it('gives the same job for the same key, 409 naming the running job for another, and a pending lesson when done', async () => {
    const app = await demoPlayerApp(TOKEN);
    const track = await newTrack(app, { questions_per_lesson: 3 });
    const first = await startGeneration(app, track.id, 'chave-1');
    assert.equal(first.statusCode, 202);
    const job = first.json();
    assert.deepEqual(
      [job.kind, job.track_id, job.status, job.poll_after_seconds],
      ['GENERATE_LESSON', track.id, 'QUEUED', 2],
    );

    const again = await startGeneration(app, track.id, 'chave-1');
    assert.equal(again.statusCode, 200);
    assert.equal(again.json().operation_id, job.operation_id);
    const other = await startGeneration(app, track.id, 'chave-2');
    assert.equal(other.statusCode, 409);
    assert.equal(other.json().detail.operation_id, job.operation_id);
    assert.equal(typeof other.json().detail.message, 'string');
    assert.equal((await startGeneration(app, 'trk-ingles', 'chave-1')).statusCode, 409);

    await advance(app, 3);
    const running = (await call(app, 'GET', `/operations/${job.operation_id}`)).json();
    assert.equal(running.status, 'RUNNING');
    assert.equal((await call(app, 'GET', `/tracks/by-id/${track.id}/pending`)).json(), null);

    await advance(app, 5);
    const latest = (await call(app, 'GET', `/tracks/by-id/${track.id}/lesson-generation`)).json();
    assert.deepEqual([latest.operation_id, latest.status, latest.error], [job.operation_id, 'SUCCEEDED', null]);
    const lesson = (await call(app, 'GET', `/tracks/by-id/${track.id}/pending`)).json();
    assert.equal(lesson.id, latest.lesson_id);
    assert.equal(lesson.questions.length, 3);
    assert.equal(lesson.questions[0].answer_index, undefined);
    const listed = (await tracksOf(app)).find((held) => held.id === track.id)!;
    assert.equal(listed.lessons_generated - listed.lessons_answered, 1);

    // The same key after the end still names that job, and writes no second lesson.
    const late = await startGeneration(app, track.id, 'chave-1');
    assert.deepEqual([late.json().operation_id, late.json().status], [job.operation_id, 'SUCCEEDED']);
    assert.equal((await tracksOf(app)).find((held) => held.id === track.id)!.lessons_generated, 1);
  });

  it('refuses a start on an abandoned track or another account’s', async () => {
    const app = await demoPlayerApp(TOKEN);
    await call(app, 'DELETE', '/tracks/by-id/trk-ingles');
    assert.equal((await startGeneration(app, 'trk-ingles', 'k')).statusCode, 409);
    const other = await newAccount(app);
    const res = await call(
      app,
      'POST',
      '/tracks/by-id/trk-logaritmos/lesson-generation',
      { idempotency_key: 'k' },
      other.token,
    );
    assert.equal(res.statusCode, 404);
  });
});

describe('study test controls', () => {
  it('sets how many service-clock seconds indexing and generation take', async () => {
    const app = await demoPlayerApp(TOKEN);
    const set = await control(app, 'study/settings', { indexing_seconds: 2, generation_seconds: 30 });
    assert.deepEqual(set.json(), {
      indexing_seconds: 2,
      generation_seconds: 30,
      configured: true,
      narration_seconds: 6,
      narration_enabled: true,
    });
    const added = (
      await call(app, 'POST', '/tracks/by-id/trk-ingles/sources/url', { url: 'https://example.org/x' })
    ).json();
    const job = (await startGeneration(app, 'trk-ingles', 'k')).json();
    await advance(app, 2);
    assert.equal((await sourceOf(app, 'trk-ingles', added.source_id)).status, 'READY');
    assert.equal((await call(app, 'GET', `/operations/${job.operation_id}`)).json().status, 'QUEUED');
    await advance(app, 28);
    assert.equal((await call(app, 'GET', `/operations/${job.operation_id}`)).json().status, 'SUCCEEDED');

    await control(app, 'reset');
    await control(app, 'sessions', { token: TOKEN, user_id: DEMO, email: DEMO_ACCOUNT.email, name: 'Demo' });
    const after = (
      await call(app, 'POST', '/tracks/by-id/trk-ingles/sources/url', { url: 'https://example.org/y' })
    ).json();
    await advance(app, 2);
    assert.equal((await sourceOf(app, 'trk-ingles', after.source_id)).status, 'PROCESSING');
  });

  it('fails the next work of the named kind only, with the message given', async () => {
    const app = await demoPlayerApp(TOKEN);
    await control(app, 'study/fail-next', { kind: 'url', message: 'Site fora do ar.', action: 'Tente mais tarde.' });
    await control(app, 'study/fail-next', { kind: 'generation', message: 'Sem inspiração hoje.' });
    const file = (await upload(app, 'trk-ingles', { bytes: THREE_PAGE_PDF, name: 'ok.pdf' })).json();
    const failed = (
      await call(app, 'POST', '/tracks/by-id/trk-ingles/sources/url', { url: 'https://example.org/1' })
    ).json();
    const next = (
      await call(app, 'POST', '/tracks/by-id/trk-ingles/sources/url', { url: 'https://example.org/2' })
    ).json();
    const job = (await startGeneration(app, 'trk-ingles', 'k')).json();
    await advance(app, 8);
    assert.equal((await sourceOf(app, 'trk-ingles', file.source_id)).status, 'READY');
    const source = await sourceOf(app, 'trk-ingles', failed.source_id);
    assert.deepEqual(
      [source.status, source.error],
      ['ERROR', { message: 'Site fora do ar.', action: 'Tente mais tarde.' }],
    );
    assert.equal((await sourceOf(app, 'trk-ingles', next.source_id)).status, 'READY');
    const operation = (await call(app, 'GET', `/operations/${job.operation_id}`)).json();
    assert.deepEqual([operation.status, operation.error.message], ['FAILED', 'Sem inspiração hoje.']);
    assert.equal((await call(app, 'GET', '/tracks/by-id/trk-ingles/pending')).json(), null);
    // A failed job is over: a new key starts another.
    assert.equal((await startGeneration(app, 'trk-ingles', 'k2')).statusCode, 202);
  });

  it('reports an engine that is not configured, and its indexing ends in an error', async () => {
    const app = await demoPlayerApp(TOKEN);
    await control(app, 'study/settings', { configured: false });
    const added = (
      await call(app, 'POST', '/tracks/by-id/trk-ingles/sources/url', { url: 'https://example.org/x' })
    ).json();
    await advance(app, 8);
    const list = await sourcesOf(app, 'trk-ingles');
    assert.equal(list.configured, false);
    const source = list.sources.find((held) => held.id === added.source_id)!;
    assert.equal(source.status, 'ERROR');
    assert.ok(source.error?.message);
  });

  const invalid: Array<[string, string, object]> = [
    ['a negative speed', 'study/settings', { indexing_seconds: -1 }],
    ['an unknown setting', 'study/settings', { speed: 2 }],
    ['an unknown kind', 'study/fail-next', { kind: 'everything' }],
    ['a lost answer that also names a status', 'fail', { path: '/x', after: true, status: 500 }],
    ['a lost answer that also names a body', 'fail', { path: '/x', after: true, body: {} }],
    ['after false without a status', 'fail', { path: '/x', after: false }],
  ];
  for (const [name, path, payload] of invalid) {
    it(`refuses ${name} with 422`, async () => {
      const app = await demoPlayerApp(TOKEN);
      assert.equal((await control(app, path, payload)).statusCode, 422);
    });
  }
});

describe('lost answers (fail with after: true)', () => {
  it('runs the route and keeps its effect while the answer is cut, once', async () => {
    const app = await demoPlayerApp(TOKEN);
    const path = '/api/v1/study/tracks/by-id/trk-ingles/lesson-generation';
    assert.equal((await control(app, 'fail', { method: 'POST', path, after: true, times: 1 })).statusCode, 204);
    await assert.rejects(startGeneration(app, 'trk-ingles', 'chave-perdida'));
    // The job exists; the retry with the same key finds it.
    const latest = (await call(app, 'GET', '/tracks/by-id/trk-ingles/lesson-generation')).json();
    assert.equal(latest.status, 'QUEUED');
    const retried = await startGeneration(app, 'trk-ingles', 'chave-perdida');
    assert.equal(retried.statusCode, 200);
    assert.equal(retried.json().operation_id, latest.operation_id);
  });

  it('resets the connection of a real client after a write of any route', async () => {
    const app = await demoPlayerApp(TOKEN);
    const base = await app.listen({ host: '127.0.0.1', port: 0 });
    await control(app, 'fail', { path: `/api/v1/study/tracks/${DEMO}`, method: 'POST', after: true });
    const create = fetch(`${base}${STUDY}/tracks/${DEMO}`, {
      method: 'POST',
      headers: { authorization: `Bearer ${TOKEN}`, 'content-type': 'application/json' },
      body: JSON.stringify({ title: 'Perdida' }),
    });
    await assert.rejects(create, TypeError);
    assert.ok((await tracksOf(app)).some((track) => track.title === 'Perdida'));
    // Other routes answer as usual.
    const list = await fetch(`${base}${STUDY}/tracks/${DEMO}`, { headers: { authorization: `Bearer ${TOKEN}` } });
    assert.equal(list.status, 200);
  });
});
