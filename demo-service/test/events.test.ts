import assert from 'node:assert/strict';
import { get, type IncomingMessage } from 'node:http';
import type { AddressInfo } from 'node:net';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import { redactToken } from '../src/app.ts';
import { SESSION_EXPIRED } from '../src/auth-guard.ts';
import { STREAM_UNAVAILABLE } from '../src/routes/events.ts';
import { sseFrame } from '../src/streams.ts';
import { makeApp } from './helpers.ts';

const ORIGIN = 'quorvel://localhost';
const STREAM = '/api/v1/events/stream';

interface Frame {
  event: string;
  data: string;
}

/** Parses server-sent events text into frames (named or "message"). */
function parseFrames(text: string): Frame[] {
  return text
    .split('\n\n')
    .filter((block) => block.trim() !== '')
    .map((block) => {
      let event = 'message';
      const data: string[] = [];
      for (const line of block.split('\n')) {
        if (line.startsWith('event: ')) event = line.slice(7);
        else if (line.startsWith('data: ')) data.push(line.slice(6));
      }
      return { event, data: data.join('\n') };
    });
}

/** A real connection to the stream, collecting its frames as they arrive. */
interface StreamClient {
  response: IncomingMessage;
  frames: Frame[];
  ended: Promise<void>;
  /** Waits for a frame after the first `from` frames that matches. */
  next(match: (frame: Frame) => boolean, from?: number, timeoutMs?: number): Promise<Frame>;
  close(): void;
}

async function listen(app: FastifyInstance): Promise<string> {
  await app.listen({ port: 0, host: '127.0.0.1' });
  return `http://127.0.0.1:${(app.server.address() as AddressInfo).port}`;
}

function openStream(base: string, token: string): Promise<StreamClient> {
  return new Promise((resolve, reject) => {
    const request = get(
      `${base}${STREAM}?token=${encodeURIComponent(token)}`,
      { headers: { origin: ORIGIN } },
      (response) => {
        let text = '';
        const frames: Frame[] = [];
        const waiters = new Set<() => void>();
        response.setEncoding('utf8');
        response.on('data', (chunk: string) => {
          text += chunk;
          const complete = text.lastIndexOf('\n\n');
          if (complete < 0) return;
          frames.push(...parseFrames(text.slice(0, complete + 2)));
          text = text.slice(complete + 2);
          for (const wake of [...waiters]) wake();
        });
        const ended = new Promise<void>((done) => response.once('close', () => done()));
        resolve({
          response,
          frames,
          ended,
          next(match, from = 0, timeoutMs = 2000) {
            return new Promise((found, fail) => {
              const check = () => {
                const frame = frames.slice(from).find(match);
                if (!frame) return;
                waiters.delete(check);
                clearTimeout(timer);
                found(frame);
              };
              const timer = setTimeout(() => {
                waiters.delete(check);
                fail(new Error(`no matching frame; saw ${JSON.stringify(frames)}`));
              }, timeoutMs);
              waiters.add(check);
              check();
            });
          },
          close: () => request.destroy(),
        });
      },
    );
    request.on('error', reject);
  });
}

async function session(app: FastifyInstance, token: string, userId: string, capabilities?: string[]) {
  const res = await app.inject({
    method: 'POST',
    url: '/__test/sessions',
    payload: {
      token,
      user_id: userId,
      email: `${userId}@example.com`,
      name: userId,
      ...(capabilities ? { capabilities } : {}),
    },
  });
  assert.equal(res.statusCode, 201);
}

const control = (app: FastifyInstance, path: string, payload: object = {}) =>
  app.inject({ method: 'POST', url: `/__test/events/${path}`, payload });

const isStatus = (state: string) => (frame: Frame) =>
  frame.event === 'stream-status' && JSON.parse(frame.data).state === state;

describe('GET /api/v1/events/stream', () => {
  for (const [name, query] of [
    ['an unknown token', '?token=nope'],
    ['an empty token', '?token='],
    ['no token at all', ''],
  ] as const) {
    it(`answers ${name} with one "auth-expired" message and ends`, async () => {
      const app = await makeApp();
      const res = await app.inject({ method: 'GET', url: `${STREAM}${query}`, headers: { origin: ORIGIN } });
      assert.equal(res.statusCode, 200);
      assert.match(String(res.headers['content-type']), /^text\/event-stream/);
      assert.equal(res.headers['access-control-allow-origin'], ORIGIN);
      assert.deepEqual(parseFrames(res.body), [
        { event: 'auth-expired', data: JSON.stringify({ detail: SESSION_EXPIRED }) },
      ]);
    });
  }

  it("says it is live, passes on the user's own events only, and keeps beating", async () => {
    const app = await makeApp({ testMode: true, heartbeatMs: 40 });
    const base = await listen(app);
    await session(app, 'tok-ana', 'u-ana');
    await session(app, 'tok-bia', 'u-bia');
    const ana = await openStream(base, 'tok-ana');
    const bia = await openStream(base, 'tok-bia');
    assert.equal(ana.response.statusCode, 200);
    assert.equal(ana.response.headers['access-control-allow-origin'], ORIGIN);
    await ana.next(isStatus('live'));

    const sync = await app.inject({
      method: 'POST',
      url: '/api/v1/sync?force=true',
      headers: { authorization: 'Bearer tok-ana' },
    });
    assert.equal(sync.statusCode, 202);
    const message = await ana.next((frame) => frame.event === 'message');
    const event = JSON.parse(message.data);
    assert.deepEqual(
      { event_type: event.event_type, event: event.event, metadata: event.metadata },
      { event_type: 'SYNC', event: 'COMPLETED', metadata: { forced: true } },
    );
    assert.equal(typeof event.id, 'string');
    assert.ok(!Number.isNaN(Date.parse(event.created_at)));

    const seen = ana.frames.length;
    await ana.next(isStatus('live'), seen); // a heartbeat after the event
    assert.equal(bia.frames.filter((frame) => frame.event === 'message').length, 0);
  });
});

describe('events stream test controls', () => {
  async function connected() {
    const app = await makeApp({ testMode: true, heartbeatMs: 40 });
    const base = await listen(app);
    await session(app, 'tok-ana', 'u-ana');
    const stream = await openStream(base, 'tok-ana');
    await stream.next(isStatus('live'));
    return { app, base, stream };
  }

  it('pushes a chosen event, and raw text that is not JSON exactly as given', async () => {
    const { app, stream } = await connected();
    const push = await control(app, 'push', { event_type: 'CARD', event: 'PROMOTED', metadata: { card_id: 'c-1' } });
    assert.equal(push.statusCode, 200);
    assert.equal(push.json().delivered, 1);
    const card = JSON.parse((await stream.next((f) => f.event === 'message')).data);
    assert.deepEqual([card.event_type, card.event, card.metadata], ['CARD', 'PROMOTED', { card_id: 'c-1' }]);

    const from = stream.frames.length;
    await control(app, 'push', { raw: '{"event_type": "CARD",' });
    assert.equal((await stream.next((f) => f.event === 'message', from)).data, '{"event_type": "CARD",');
  });

  it('sends a stream status on request', async () => {
    const { app, stream } = await connected();
    assert.equal((await control(app, 'status', { state: 'degraded' })).json().delivered, 1);
    await stream.next(isStatus('degraded'));
  });

  it('goes silent for a while, then beats again', async () => {
    const { app, stream } = await connected();
    await control(app, 'silence', { ms: 300 });
    const from = stream.frames.length;
    await control(app, 'push', { event_type: 'CARD', event: 'MOVED' });
    await new Promise((resolve) => setTimeout(resolve, 250));
    assert.deepEqual(stream.frames.slice(from), []);
    await stream.next(isStatus('live'), from, 1000);
  });

  it('drops every open connection', async () => {
    const { app, stream } = await connected();
    assert.deepEqual((await control(app, 'drop')).json(), { dropped: 1 });
    await stream.ended;
    assert.equal((await app.inject({ method: 'GET', url: '/__test/events/streams' })).json().open, 0);
  });

  it('refuses new connections for a while, then accepts them again', async () => {
    const { app, base } = await connected();
    await control(app, 'refuse', { ms: 200 });
    const refused = await app.inject({ method: 'GET', url: `${STREAM}?token=tok-ana`, headers: { origin: ORIGIN } });
    assert.equal(refused.statusCode, 503);
    assert.deepEqual(refused.json(), { detail: STREAM_UNAVAILABLE });
    await new Promise((resolve) => setTimeout(resolve, 250));
    const again = await openStream(base, 'tok-ana');
    await again.next(isStatus('live'));
  });

  it('lists the open streams by user and lets reset end silence and refusal', async () => {
    const { app, base } = await connected();
    assert.deepEqual((await app.inject({ method: 'GET', url: '/__test/events/streams' })).json(), {
      open: 1,
      opened: 1,
      users: ['u-ana'],
    });
    await control(app, 'refuse', { ms: 60_000 });
    await app.inject({ method: 'POST', url: '/__test/reset', payload: {} });
    await session(app, 'tok-ana', 'u-ana');
    const again = await openStream(base, 'tok-ana');
    assert.equal(again.response.statusCode, 200);
  });

  for (const [name, path, payload] of [
    ['push with neither an event nor raw text', 'push', { event_type: 'CARD' }],
    ['push with both', 'push', { raw: 'x', event_type: 'CARD', event: 'MOVED' }],
    ['status without a state', 'status', {}],
    ['silence without ms', 'silence', {}],
    ['refuse with a negative duration', 'refuse', { ms: -5 }],
  ] as const) {
    it(`rejects ${name} with 422`, async () => {
      const app = await makeApp({ testMode: true });
      assert.equal((await control(app, path, payload)).statusCode, 422);
    });
  }

  it('refuses to hand an e-mail of one account to a session of another', async () => {
    const app = await makeApp({ testMode: true });
    const res = await app.inject({
      method: 'POST',
      url: '/__test/sessions',
      payload: { token: 't', user_id: 'u-other', email: 'demo@quorvel.app', name: 'X' },
    });
    assert.equal(res.statusCode, 409);
    const me = await app.inject({ method: 'GET', url: '/api/v1/auth/me', headers: { authorization: 'Bearer t' } });
    assert.equal(me.statusCode, 401);
  });

  it('does not exist without test mode', async () => {
    const app = await makeApp();
    for (const path of ['push', 'status', 'silence', 'refuse', 'drop']) {
      assert.equal((await control(app, path, { ms: 10, state: 'x', raw: 'x' })).statusCode, 404);
    }
    const sessions = await app.inject({
      method: 'POST',
      url: '/__test/sessions',
      payload: { token: 't', user_id: 'u', email: 'u@x.y', name: 'U' },
    });
    assert.equal(sessions.statusCode, 404);
    assert.equal(
      (await app.inject({ method: 'GET', url: '/api/v1/admin/access', headers: { authorization: 'Bearer t' } }))
        .statusCode,
      401,
    );
  });

  it('ends open streams when the service closes', async () => {
    const { app, stream } = await connected();
    const started = Date.now();
    await app.close();
    await stream.ended;
    assert.ok(Date.now() - started < 2000, 'closing did not wait for the stream');
  });
});

describe('POST /api/v1/sync and GET /api/v1/admin/access', () => {
  it('need a signed-in user', async () => {
    const app = await makeApp();
    for (const [method, url] of [
      ['POST', '/api/v1/sync'],
      ['GET', '/api/v1/admin/access'],
    ] as const) {
      const res = await app.inject({ method, url });
      assert.equal(res.statusCode, 401);
      assert.deepEqual(res.json(), { detail: SESSION_EXPIRED });
    }
  });

  it('grant console capabilities only to accounts that were given some', async () => {
    const app = await makeApp({ testMode: true });
    await session(app, 'tok-ana', 'u-ana');
    await session(app, 'tok-op', 'u-op', ['clientes']);
    const access = (token: string) =>
      app.inject({ method: 'GET', url: '/api/v1/admin/access', headers: { authorization: `Bearer ${token}` } });
    assert.deepEqual((await access('tok-ana')).json(), { capabilities: [] });
    assert.deepEqual((await access('tok-op')).json(), { capabilities: ['clientes'] });
  });
});

describe('stream helpers', () => {
  it('splits multi-line data into data lines', () => {
    assert.equal(sseFrame('a\nb', 'x'), 'event: x\ndata: a\ndata: b\n\n');
  });

  it('keeps the token out of logged URLs', () => {
    assert.equal(redactToken('/api/v1/events/stream?token=abc.def&x=1'), '/api/v1/events/stream?token=[redacted]&x=1');
    assert.equal(redactToken('/api/v1/auth/config'), '/api/v1/auth/config');
  });
});
