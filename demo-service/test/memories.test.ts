import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { FastifyInstance } from 'fastify';
import type { LiveEvent } from '../src/events.ts';
import {
  decide,
  EVIDENCE_GROUPS,
  memoryAudit,
  searchMemories,
  type AuditEvent,
  type MemoryRecord,
} from '../src/memories.ts';
import { DEMO_ACCOUNT } from '../src/state.ts';
import { demoPlayerApp } from './helpers.ts';

const API = '/api/v1';
const TOKEN = 'tok-demo';
const USER = DEMO_ACCOUNT.user_id;

function call(
  app: FastifyInstance,
  method: 'GET' | 'POST' | 'PUT' | 'DELETE',
  path: string,
  payload?: unknown,
  token = TOKEN,
) {
  return app.inject({
    method,
    url: `${path.startsWith('/__test') ? '' : API}${path}`,
    headers: {
      authorization: `Bearer ${token}`,
      ...(payload === undefined ? {} : { 'content-type': 'application/json' }),
    },
    ...(payload === undefined ? {} : { payload: JSON.stringify(payload) }),
  });
}

type ProfileMap = {
  name: string;
  summary: { claims: { evidence_ids: string[] }[]; generated_at: string } | null;
  summary_status: string;
  evidence: { id: string; group: string; kind: string; memory_id: string | null; text: string; confirmed: boolean }[];
  history: unknown[];
  pending_job: { id: string } | null;
};

const profile = async (app: FastifyInstance) => (await call(app, 'GET', '/profile/map')).json() as ProfileMap;
const memories = async (app: FastifyInstance) =>
  ((await call(app, 'GET', `/memories/${USER}`)).json() as { results: MemoryRecord[] }).results;

function recordEvents(app: FastifyInstance): string[] {
  const seen: string[] = [];
  app.events.subscribe(USER, (event: LiveEvent) => seen.push(`${event.event_type}.${event.event}`));
  return seen;
}

const advance = (app: FastifyInstance, ms: number) => call(app, 'POST', '/__test/clock', { advance_ms: ms });

describe('the demo profile and memories', () => {
  it('seed evidence in all five groups with every kind, claims citing real evidence, two history entries', async () => {
    const app = await demoPlayerApp(TOKEN);
    const map = await profile(app);
    assert.equal(map.name, 'Demo');
    assert.deepEqual(new Set(map.evidence.map((entry) => entry.group)), new Set(EVIDENCE_GROUPS));
    for (const kind of [
      'conversation',
      'preference',
      'directive',
      'study_track',
      'observed_learning',
      'study_doubt',
      'reflection',
      'daily_review',
      'card_completion',
    ]) {
      assert.ok(
        map.evidence.some((entry) => entry.kind === kind),
        kind,
      );
    }
    const ids = new Set(map.evidence.map((entry) => entry.id));
    assert.equal(map.summary!.claims.length, 3);
    assert.ok(map.summary!.claims.every((claim) => claim.evidence_ids.every((id) => ids.has(id))));
    assert.equal(map.history.length, 2);
    assert.equal(map.summary_status, 'current');
    const records = await memories(app);
    assert.ok(records.length >= 24 && records.length <= 26);
    const ages = records.map((record) => Date.now() - Date.parse(record.created_at));
    assert.ok(Math.max(...ages) > 35 * 86_400_000 && Math.max(...ages) <= 42 * 86_400_000);
  });

  it('starts a new account empty', async () => {
    const app = await demoPlayerApp(TOKEN);
    await call(app, 'POST', '/__test/sessions', {
      token: 'tok-new',
      user_id: 'u-new',
      email: 'new@x.io',
      name: 'Nova',
    });
    const map = (await call(app, 'GET', '/profile/map', undefined, 'tok-new')).json() as ProfileMap;
    assert.deepEqual([map.evidence, map.history, map.summary], [[], [], null]);
    const list = (await call(app, 'GET', '/memories/u-new', undefined, 'tok-new')).json() as { results: unknown[] };
    assert.deepEqual(list.results, []);
  });

  it('answers 403 for another user in the path and 404 for another account’s memory', async () => {
    const app = await demoPlayerApp(TOKEN);
    await call(app, 'POST', '/__test/sessions', {
      token: 'tok-new',
      user_id: 'u-new',
      email: 'new@x.io',
      name: 'Nova',
    });
    for (const [method, path, body] of [
      ['GET', `/memories/u-new`],
      ['GET', `/memories/audit/u-new?days=7`],
      ['POST', '/memories/search', { query: 'logaritmos', user_id: 'u-new' }],
    ] as const) {
      assert.equal((await call(app, method, path, body)).statusCode, 403, path);
    }
    const theirs = await call(app, 'DELETE', '/memories/mem-visual', undefined, 'tok-new');
    assert.equal(theirs.statusCode, 404);
    assert.equal((await memories(app)).length, 25);
  });

  it('corrects and forgets a memory, marking the summary outdated and publishing MEMORY.WRITTEN each time', async () => {
    const app = await demoPlayerApp(TOKEN);
    const events = recordEvents(app);
    const put = await call(app, 'PUT', '/memories/mem-manha', {
      data: 'Prefiro estudar à noite, depois do jantar.',
      metadata: { user_confirmed: true },
    });
    assert.equal(put.statusCode, 200);
    let map = await profile(app);
    const corrected = map.evidence.find((entry) => entry.memory_id === 'mem-manha')!;
    assert.deepEqual(
      [corrected.text, corrected.confirmed, map.summary_status],
      ['Prefiro estudar à noite, depois do jantar.', true, 'outdated'],
    );
    assert.equal((await call(app, 'DELETE', '/memories/mem-xadrez')).statusCode, 204);
    map = await profile(app);
    assert.ok(!map.evidence.some((entry) => entry.memory_id === 'mem-xadrez'));
    assert.deepEqual(events, ['MEMORY.WRITTEN', 'MEMORY.WRITTEN']);
    assert.equal((await call(app, 'DELETE', '/memories/mem-xadrez')).statusCode, 404);
  });

  it('refuses a correction or a statement that discloses a secret, keeping the text and auditing the block', async () => {
    const app = await demoPlayerApp(TOKEN);
    const put = await call(app, 'PUT', '/memories/mem-manha', { data: 'minha senha é abc12345' });
    assert.equal(put.statusCode, 422);
    assert.match(put.json().detail, /senha/);
    const short = await call(app, 'POST', '/profile/confirm', { text: ' ok ' });
    assert.deepEqual([short.statusCode, short.json().detail], [422, 'Escreva pelo menos 3 caracteres.']);
    const kept = await call(app, 'POST', '/profile/confirm', { text: 'Gosto de mapas mentais' });
    assert.equal(kept.statusCode, 201);
    const map = await profile(app);
    const entry = map.evidence.find((candidate) => candidate.text === 'Gosto de mapas mentais')!;
    assert.deepEqual([entry.group, entry.confirmed], ['preferences', true]);
    assert.ok(
      (await memories(app)).some((record) => record.memory === 'Prefiro estudar de manhã cedo, antes do trabalho.'),
    );
    const audit = (await call(app, 'GET', `/memories/audit/${USER}?days=1&limit=300`)).json() as {
      recent: AuditEvent[];
    };
    assert.deepEqual(
      audit.recent.slice(0, 2).map((event) => event.event),
      ['WRITTEN', 'BLOCKED_SENSITIVE'],
    );
  });
});

describe('consolidating the profile', () => {
  it('runs as a tutor job that is READY after about 4 s, writes a new summary and keeps the old one in the history', async () => {
    const app = await demoPlayerApp(TOKEN);
    const events = recordEvents(app);
    await call(app, 'DELETE', '/memories/mem-xadrez');
    const start = await call(app, 'POST', '/profile/consolidate', { idempotency_key: 'k-1' });
    assert.equal(start.statusCode, 202);
    const { id } = start.json() as { id: string };
    assert.deepEqual((await profile(app)).pending_job, { id });
    // The same key (an answer that was lost) and another key while it runs give the same job.
    assert.equal((await call(app, 'POST', '/profile/consolidate', { idempotency_key: 'k-1' })).json().id, id);
    assert.equal((await call(app, 'POST', '/profile/consolidate', { idempotency_key: 'k-2' })).json().id, id);
    assert.equal((await call(app, 'GET', `/teaching/jobs/${id}`)).json().status, 'RUNNING');

    await advance(app, 4000);
    const job = (await call(app, 'GET', `/teaching/jobs/${id}`)).json();
    assert.equal(job.status, 'READY');
    assert.equal(job.idempotency_key, undefined);
    const map = await profile(app);
    assert.deepEqual([map.pending_job, map.summary_status, map.history.length], [null, 'current', 3]);
    const ids = new Set(map.evidence.map((entry) => entry.id));
    assert.ok(
      map.summary!.claims.length >= 3 &&
        map.summary!.claims.every((claim) => claim.evidence_ids.every((e) => ids.has(e))),
    );
    assert.deepEqual(events, ['MEMORY.WRITTEN', 'TEACHING.STARTED', 'TEACHING.READY']);
  });

  it('ends in ERROR with the queued message, and a job of another account is not found', async () => {
    const app = await demoPlayerApp(TOKEN);
    assert.equal(
      (await call(app, 'POST', '/__test/teaching/fail-next', { kind: 'profile_consolidation', message: 'Sem motor.' }))
        .statusCode,
      204,
    );
    const { id } = (await call(app, 'POST', '/profile/consolidate', { idempotency_key: 'k-err' })).json() as {
      id: string;
    };
    await advance(app, 4000);
    const job = (await call(app, 'GET', `/teaching/jobs/${id}`)).json();
    assert.deepEqual([job.status, job.error], ['ERROR', { message: 'Sem motor.' }]);
    assert.equal((await profile(app)).pending_job, null);
    await call(app, 'POST', '/__test/sessions', {
      token: 'tok-new',
      user_id: 'u-new',
      email: 'new@x.io',
      name: 'Nova',
    });
    assert.equal((await call(app, 'GET', `/teaching/jobs/${id}`, undefined, 'tok-new')).statusCode, 404);
    assert.equal((await call(app, 'POST', '/profile/consolidate', {})).statusCode, 422);
  });
});

describe('the policy stand-in', () => {
  const cases: [string, string, string | null][] = [
    ['ok, valeu!', 'BLOCKED_TRIVIAL', null],
    ['sim', 'BLOCKED_TRIVIAL', null],
    ['Minha senha é lua2024', 'BLOCKED_SENSITIVE', 'senha é lua2024'],
    ['use a chave sk-live-abcdef1234567890', 'BLOCKED_SENSITIVE', 'sk-live-abcdef1234567890'],
    ['meu CPF 123.456.789-09 para o cadastro', 'BLOCKED_SENSITIVE', '123.456.789-09'],
    ['Decidimos usar filas para o envio de e-mails.', 'WRITTEN', null],
  ];
  it('tells trivial, sensitive and kept texts apart', () => {
    for (const [text, event, match] of cases) {
      const decision = decide(text);
      assert.deepEqual(
        [decision.event, decision.sensitive_match, decision.persist],
        [event, match, event === 'WRITTEN'],
        text,
      );
    }
  });

  it('answers the simulator without writing anything', async () => {
    const app = await demoPlayerApp(TOKEN);
    const answer = (
      await call(app, 'POST', '/memories/why', { text: 'password: hunter22', metadata: { memory_type: 'preference' } })
    ).json();
    assert.deepEqual(
      [answer.persist, answer.sensitive_match, answer.context_pack_preview],
      [false, 'password: hunter22', ''],
    );
    const kept = (await call(app, 'POST', '/memories/why', { text: 'Prefiro listas curtas de exercícios.' })).json();
    assert.equal(kept.context_pack_preview, '[memória:conversation] Prefiro listas curtas de exercícios.');
    assert.equal((await memories(app)).length, 25);
    assert.equal((await call(app, 'POST', '/memories/why', { text: '  ' })).statusCode, 422);
  });
});

describe('search and audit', () => {
  const record = (id: string, memory: string, updated: string): MemoryRecord => ({
    id,
    memory,
    metadata: {},
    created_at: updated,
    updated_at: updated,
  });

  it('ranks by the share of query words a memory holds, accents and case aside', () => {
    const records = [
      record('a', 'Estudo logaritmos de manhã', '2030-01-01T00:00:00Z'),
      record('b', 'Logarítmos e exponenciais: mudança de base', '2030-01-02T00:00:00Z'),
      record('c', 'Joga xadrez', '2030-01-03T00:00:00Z'),
    ];
    const found = searchMemories(records, 'mudança de base LOGARITMOS', 10);
    assert.deepEqual(
      found.map((item) => [item.id, item.score]),
      [
        ['b', 1],
        ['a', 0.33],
      ],
    );
    assert.deepEqual(searchMemories(records, 'de', 10), []);
  });

  it('lists every day of the period, counts by event and type, and keeps the newest events up to the limit', () => {
    const now = new Date('2030-05-10T15:00:00Z');
    const event = (id: string, kind: AuditEvent['event'], at: string, type = 'conversation'): AuditEvent => ({
      id,
      event: kind,
      metadata: { memory_type: type, reason: 'r' },
      created_at: at,
    });
    const audit = memoryAudit(
      [
        event('old', 'WRITTEN', '2030-05-01T12:00:00Z'),
        event('w1', 'WRITTEN', '2030-05-09T12:00:00Z', 'preference'),
        event('t1', 'BLOCKED_TRIVIAL', '2030-05-10T12:00:00Z'),
        event('s1', 'BLOCKED_SENSITIVE', '2030-05-10T13:00:00Z'),
      ],
      3,
      2,
      now,
    );
    assert.deepEqual(Object.keys(audit.by_day), ['2030-05-08', '2030-05-09', '2030-05-10']);
    assert.deepEqual(audit.totals, { WRITTEN: 1, BLOCKED_TRIVIAL: 1, BLOCKED_SENSITIVE: 1 });
    assert.deepEqual(audit.by_day['2030-05-10'], { written: 0, blocked_trivial: 1, blocked_sensitive: 1 });
    assert.deepEqual(audit.by_type, { preference: 1 });
    assert.deepEqual(
      audit.recent.map((item) => item.id),
      ['s1', 't1'],
    );
  });

  it('serves the search and the audit over the routes', async () => {
    const app = await demoPlayerApp(TOKEN);
    const found = (
      await call(app, 'POST', '/memories/search', { query: 'logaritmos produto', user_id: USER, top_k: 10 })
    ).json();
    assert.equal(found.results[0].id, 'mem-log-produto');
    assert.equal(typeof found.results[0].score, 'number');
    const audit = (await call(app, 'GET', `/memories/audit/${USER}?days=30&limit=300`)).json();
    assert.ok(audit.totals.WRITTEN > 10 && audit.totals.BLOCKED_TRIVIAL > 0 && audit.totals.BLOCKED_SENSITIVE > 0);
    assert.equal(Object.keys(audit.by_day).length, 30);
    assert.equal((await call(app, 'GET', `/memories/audit/${USER}?days=0`)).statusCode, 422);
  });
});
