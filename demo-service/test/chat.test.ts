import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import { cookieValue } from '../src/routes/brightspace.ts';
import { demoPlayerApp } from './helpers.ts';

const TOKEN = 'chat-token';
const auth = { authorization: `Bearer ${TOKEN}` };

const runBody = (content: string) => ({
  threadId: 'conv-1',
  runId: 'run-1',
  state: {},
  messages: [{ id: 'm1', role: 'user', content }],
  tools: [],
  context: [],
  forwardedProps: {},
});

async function faults(app: FastifyInstance, body: Record<string, unknown>) {
  const res = await app.inject({ method: 'POST', url: '/__test/chat', payload: { delayMs: 0, ...body } });
  assert.equal(res.statusCode, 204);
}

/** The Run's events, read from the raw body the way a client reads them. */
async function run(app: FastifyInstance, content: string, query = '') {
  const res = await app.inject({
    method: 'POST',
    url: `/api/v1/chat/agui${query}`,
    headers: auth,
    payload: runBody(content),
  });
  const frames = res.body.split(/\r?\n\r?\n/).filter((frame) => frame.trim() !== '');
  const events = frames.flatMap((frame) => {
    try {
      return [JSON.parse(frame.replace(/^data: /, '')) as Record<string, unknown>];
    } catch {
      return [];
    }
  });
  return { res, frames, events, types: events.map((event) => event.type) };
}

const textOf = (events: Record<string, unknown>[]) =>
  events
    .filter((e) => e.type === 'TEXT_MESSAGE_CONTENT')
    .map((e) => e.delta)
    .join('');

describe('assistant runs', () => {
  it('answers a board question with reasoning, a tool over the real board and streamed text', async () => {
    const app = await demoPlayerApp(TOKEN);
    await faults(app, {});
    const board = (await app.inject({ method: 'GET', url: '/api/v1/board', headers: auth })).json() as {
      columns: { cards: { title: string }[] }[];
    };
    const { res, types, events } = await run(app, 'Resumo do board');
    assert.equal(res.statusCode, 200);
    assert.match(String(res.headers['content-type']), /text\/event-stream/);
    assert.equal(types[0], 'RUN_STARTED');
    assert.equal(types.at(-1), 'RUN_FINISHED');
    for (const type of ['REASONING_START', 'REASONING_MESSAGE_CONTENT', 'TOOL_CALL_START', 'TOOL_CALL_RESULT']) {
      assert.ok(types.includes(type), type);
    }
    const start = events.find((e) => e.type === 'TOOL_CALL_START')!;
    assert.equal(start.toolCallName, 'view_board');
    const result = String(events.find((e) => e.type === 'TOOL_CALL_RESULT')!.content);
    const firstTitle = board.columns.flatMap((c) => c.cards)[0]!.title;
    assert.ok(result.includes(firstTitle), 'the tool reads the account board');
    assert.match(result, /^- \(\d+\) .+ \[To Do\]/m);
    assert.match(textOf(events), /^Resumo do seu quadro: \d+ em To Do/);
  });

  it('finalizes the sprint for real: the Done cards leave the board', async () => {
    const app = await demoPlayerApp(TOKEN);
    await faults(app, {});
    const done = async () =>
      (
        (await app.inject({ method: 'GET', url: '/api/v1/board', headers: auth })).json() as {
          columns: { name: string; cards: unknown[] }[];
        }
      ).columns.find((c) => c.name === 'Done')!.cards.length;
    const before = await done();
    assert.ok(before > 0, 'the demo board has Done cards');
    const { events } = await run(app, 'Finalizar sprint: finalize a sprint atual do meu quadro');
    assert.equal(events.find((e) => e.type === 'TOOL_CALL_START')!.toolCallName, 'finalize_sprint');
    assert.match(String(events.find((e) => e.type === 'TOOL_CALL_RESULT')!.content), new RegExp(`${before} tarefa`));
    assert.equal(await done(), 0);
  });

  it('runs the tutor for a guided conversation', async () => {
    const app = await demoPlayerApp(TOKEN);
    await faults(app, {});
    const { events } = await run(app, 'SESSÃO GUIADA INICIADA: 25 min\nCard: Cálculo\nMe ajude', '?mestre=1');
    assert.match(textOf(events), /Vamos estudar: Cálculo/);
    assert.ok(!events.some((e) => e.type === 'TOOL_CALL_START'));
  });

  it('misbehaves on request', async () => {
    const app = await demoPlayerApp(TOKEN);
    const cases: {
      name: string;
      fault: Record<string, unknown>;
      check: (r: Awaited<ReturnType<typeof run>>) => void;
    }[] = [
      { name: 'cut', fault: { cutAfter: 3 }, check: (r) => assert.equal(r.events.length, 3) },
      { name: 'no finish', fault: { noFinish: true }, check: (r) => assert.ok(!r.types.includes('RUN_FINISHED')) },
      {
        name: 'run error',
        fault: { runError: { message: 'Falhou', status: 401 } },
        check: (r) => assert.deepEqual(r.events.at(-1), { type: 'RUN_ERROR', message: 'Falhou', status: 401 }),
      },
      {
        name: 'malformed',
        fault: { malformed: true },
        check: (r) => assert.equal(r.frames.length, r.events.length + 1),
      },
      { name: 'crlf', fault: { crlf: true }, check: (r) => assert.match(r.res.body, /^data: .*\r\n\r\n/) },
      {
        name: 'long reply',
        fault: { longReplyTokens: 400 },
        check: (r) => {
          // At least that many, overshooting by less than one extra line.
          const texts = r.events.filter((e) => e.type === 'TEXT_MESSAGE_CONTENT').length;
          assert.ok(texts >= 400 && texts < 430, String(texts));
          assert.deepEqual(r.types.slice(-2), ['TEXT_MESSAGE_END', 'RUN_FINISHED']);
        },
      },
      {
        name: 'refuse',
        fault: { refuse: { status: 503, detail: 'Fora do ar' } },
        check: (r) => assert.equal(r.res.statusCode, 503),
      },
    ];
    for (const { name, fault, check } of cases) {
      await faults(app, fault);
      await it(name, async () => check(await run(app, 'status')));
    }
    await faults(app, {});
    assert.ok((await run(app, 'status')).types.includes('RUN_FINISHED'));
  });

  it('refuses a Run without a session or a user message', async () => {
    const app = await demoPlayerApp(TOKEN);
    const anonymous = await app.inject({ method: 'POST', url: '/api/v1/chat/agui', payload: runBody('oi') });
    assert.equal(anonymous.statusCode, 401);
    const blank = await app.inject({ method: 'POST', url: '/api/v1/chat/agui', headers: auth, payload: runBody('  ') });
    assert.equal(blank.statusCode, 422);
  });

  it('gives a title, the status and speech as WAV', async () => {
    const app = await demoPlayerApp(TOKEN);
    const title = await app.inject({
      method: 'POST',
      url: '/api/v1/chat/title',
      headers: auth,
      payload: { user_text: 'cards atrasados', assistant_text: 'x' },
    });
    assert.deepEqual(title.json(), { title: 'Cards atrasados' });
    assert.deepEqual((await app.inject({ method: 'GET', url: '/api/v1/chat/tts/status', headers: auth })).json(), {
      enabled: true,
    });
    const speech = await app.inject({
      method: 'POST',
      url: '/api/v1/chat/tts',
      headers: auth,
      payload: { text: 'Olá' },
    });
    assert.equal(speech.headers['content-type'], 'audio/wav');
    assert.equal(speech.rawPayload.toString('latin1', 0, 4), 'RIFF');
  });
});

describe('learning platform session', () => {
  it('accepts a cookie with a session value, never echoes it, and forgets it on discard', async () => {
    const app = await demoPlayerApp(TOKEN);
    const status = async () =>
      (await app.inject({ method: 'GET', url: '/api/v1/brightspace/status', headers: auth })).json();
    assert.deepEqual(await status(), { configured: true, valid: false, user: null });
    const bad = await app.inject({
      method: 'POST',
      url: '/api/v1/brightspace/session',
      headers: auth,
      payload: { cookie: 'd2lSessionVal=' },
    });
    assert.equal(bad.statusCode, 422);
    const cookie = 'd2lSessionVal=segredo123; d2lSecureSessionVal=outro456';
    const ok = await app.inject({
      method: 'POST',
      url: '/api/v1/brightspace/session',
      headers: auth,
      payload: { cookie },
    });
    assert.equal(ok.statusCode, 200);
    assert.ok(!ok.body.includes('segredo123') && !ok.body.includes('outro456'));
    assert.equal((await status()).valid, true);
    await app.inject({ method: 'DELETE', url: '/api/v1/brightspace/session', headers: auth });
    assert.equal((await status()).valid, false);
    await app.inject({ method: 'POST', url: '/__test/brightspace', payload: { reject: 'Sessão do AVA expirada.' } });
    const rejected = await app.inject({
      method: 'POST',
      url: '/api/v1/brightspace/session',
      headers: auth,
      payload: { cookie },
    });
    assert.deepEqual([rejected.statusCode, rejected.json()], [400, { detail: 'Sessão do AVA expirada.' }]);
  });

  it('reads a cookie value by name', () => {
    assert.equal(cookieValue(' d2lSessionVal = abc ; x=1', 'd2lSessionVal'), 'abc');
    assert.equal(cookieValue('x=1', 'd2lSessionVal'), null);
  });
});
