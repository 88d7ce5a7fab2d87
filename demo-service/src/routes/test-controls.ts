import type { IncomingMessage } from 'node:http';
import type { Socket } from 'node:net';
import { Readable } from 'node:stream';
import type { FastifyInstance, FastifyPluginAsync } from 'fastify';
import type { GameProfile } from '../account-data.ts';
import type { Clock } from '../clock.ts';
import type { Faults, FailureRule, LatencyRule } from '../faults.ts';
import { failBulkCards } from '../board-bulk.ts';
import type { GameRecords } from '../game-records.ts';
import { commonItems } from '../inventory.ts';
import { generatedNotes } from '../demo-notes.ts';
import type { PublicConfig, Store } from '../state.ts';
import type { StreamHub } from '../streams.ts';
import { SIMULATED_FAILURE, STUDY_WORK_KINDS, type StudyEngine, type StudyWorkKind } from '../study-engine.ts';
import { generatedBoard, type StagedBoard, stagedBoard } from '../test-boards.ts';
import type { VoiceAnswer, VoiceAnswers } from '../voice-answers.ts';
import type { TeachingJobs } from '../teaching-jobs.ts';
import { filledMemories } from '../test-memories.ts';

export const TEST_PREFIX = '/__test';

export interface TestControlsOptions {
  store: Store;
  faults: Faults;
  hub: StreamHub;
  clock: Clock;
  voiceAnswers: VoiceAnswers;
  studyEngine: StudyEngine;
  teachingJobs: TeachingJobs;
}

const userTarget = { user_id: { type: 'string', minLength: 1 } } as const;
const duration = { ms: { type: 'integer', minimum: 1, maximum: 600000 } } as const;

// About a century either way: far enough for any test, well inside what a Date holds.
const CLOCK_RANGE_MS = 3_155_760_000_000;

const METHODS = ['GET', 'HEAD', 'POST', 'PUT', 'PATCH', 'DELETE', 'OPTIONS'];

const ruleTarget = {
  method: { type: 'string', enum: [...METHODS, ...METHODS.map((m) => m.toLowerCase())] },
  path: { type: 'string', pattern: '^/' },
  times: { type: 'integer', minimum: 1 },
} as const;

type GameChange = Partial<GameRecords> & {
  profile?: Partial<Omit<GameProfile, 'attributes'>> & { attributes?: Partial<GameProfile['attributes']> };
};

const count = { type: 'integer', minimum: 0 } as const;
/** How many plain items the items control gives without a count. */
export const DEFAULT_GIVEN_ITEMS = 250;
const nullableCount = { type: ['integer', 'null'] } as const;
const records = { type: 'array', items: { type: 'object' } } as const;

/**
 * What a test may change in an account's game: profile fields by name, records
 * whole. Records are kept as sent, and rank and class take any text, so a test
 * can also hand the interface records it must survive.
 */
const gameChangeSchema = {
  type: 'object',
  additionalProperties: false,
  properties: {
    profile: {
      type: 'object',
      additionalProperties: false,
      properties: {
        level: count,
        exp: nullableCount,
        exp_to_next: nullableCount,
        rank: { type: 'string' },
        player_class: { type: 'string' },
        title: { type: 'string' },
        streak_days: count,
        gold: count,
        silver: count,
        bronze: count,
        ascension_completed: { type: 'boolean' },
        debuffs: { type: 'array', items: { type: 'string' } },
        mp: nullableCount,
        mp_max: nullableCount,
        stamina_current: nullableCount,
        stamina_max: nullableCount,
        attributes: {
          type: 'object',
          additionalProperties: false,
          properties: { FOR: count, AGI: count, VIT: count, INT: count, PER: count },
        },
        unspent_points: count,
      },
    },
    penalties: records,
    skills: records,
    exp_log: records,
    quests: records,
    recurring: records,
    shadows: records,
    missions: records,
    wishes: records,
    inventory: records,
    daily: {
      type: 'object',
      propertyNames: { pattern: '^\\d{4}-\\d{2}-\\d{2}$' },
      additionalProperties: {
        type: 'object',
        additionalProperties: false,
        required: ['target_met', 'cards_completed'],
        properties: { target_met: { type: 'boolean' }, cards_completed: count },
      },
    },
  },
} as const;

const energy = { type: ['integer', 'null'], minimum: 0 } as const;

/** Generated boards stay within what a page could ever be asked to show. */
const MAX_GENERATED_CARDS = 5000;

const stagedCardSchema = {
  type: 'object',
  additionalProperties: false,
  required: ['title'],
  properties: {
    id: { type: 'string', minLength: 1 },
    title: { type: 'string' },
    difficulty: nullableCount,
    desc: { type: 'string' },
    due: { type: ['string', 'null'] },
    due_complete: { type: 'boolean' },
    labels: { type: 'array', items: { type: 'string', minLength: 1 } },
    minutes: count,
  },
} as const;

/** A board described column by column; cards and labels are kept as sent, so odd records can be staged too. */
const stagedBoardSchema = {
  type: 'object',
  additionalProperties: false,
  required: ['columns'],
  properties: {
    columns: {
      type: 'array',
      items: {
        type: 'object',
        additionalProperties: false,
        required: ['name'],
        properties: {
          id: { type: 'string', minLength: 1 },
          name: { type: 'string', minLength: 1 },
          cards: { type: 'array', items: stagedCardSchema },
        },
      },
    },
    labels: { type: 'array', items: { type: 'string', minLength: 1 } },
    can_finalize_sprint: { type: 'boolean' },
    counters: {
      type: 'object',
      additionalProperties: false,
      properties: { sprints_finalized: count, cards_completed_total: count, hunt_minutes_total: count },
    },
  },
} as const;

/**
 * Applies injected delays and failures before any route runs; a failure with
 * `after` lets the route run and then cuts the connection instead of answering.
 */
export function installFaultHooks(app: FastifyInstance, faults: Faults): void {
  const losing = new WeakSet<IncomingMessage>();
  app.addHook('onRequest', async (request, reply) => {
    const path = request.url.split('?', 1)[0] ?? request.url;
    if (path.startsWith(`${TEST_PREFIX}/`)) return;
    // Both are taken on arrival, so the request that is delayed is also the one that fails,
    // whatever else arrives meanwhile.
    const delay = faults.takeLatency(request.method, path);
    const failure = faults.takeFailure(request.method, path);
    if (delay > 0) await new Promise((resolve) => setTimeout(resolve, delay));
    if (failure?.lost) losing.add(request.raw);
    else if (failure) return reply.code(failure.status).send(failure.body);
  });
  // The route ran and its effect stays; the client sees the connection reset, as when a network drops.
  // The answer is swapped for a stream that never yields, so nothing is written before the cut;
  // Fastify destroys that stream once the connection is closed.
  app.addHook('onSend', async (request, reply, payload) => {
    if (!losing.has(request.raw)) return payload;
    losing.delete(request.raw);
    const socket = request.raw.socket as Socket | undefined;
    if (typeof socket?.resetAndDestroy === 'function') socket.resetAndDestroy();
    else if (typeof socket?.destroy === 'function') socket.destroy();
    // Also ends an injected request, which has no real socket.
    reply.raw.destroy();
    return new Readable({ read() {} });
  });
}

/** Controls for end-to-end tests; registered only when the service runs with --test. */
export const testControls: FastifyPluginAsync<TestControlsOptions> = async (
  app,
  { store, faults, hub, clock, voiceAnswers, studyEngine, teachingJobs },
) => {
  app.post('/reset', async (_request, reply) => {
    // The clock first: the seed is stamped with the service's time.
    clock.reset();
    store.reset();
    faults.clear();
    hub.reset();
    voiceAnswers.reset();
    studyEngine.reset();
    teachingJobs.reset();
    return reply.code(204).send();
  });

  // The service's clock: one of an offset from real time, a moment to read now, or a step from where it is.
  const clockAnswer = () => ({ now: clock.now().toISOString(), offset_ms: clock.offsetMs });
  app.get('/clock', async () => clockAnswer());
  app.post<{ Body: { offset_ms?: number; now?: string; advance_ms?: number } }>(
    '/clock',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          properties: {
            offset_ms: { type: 'integer' },
            now: { type: 'string', format: 'date-time' },
            advance_ms: { type: 'integer' },
          },
          oneOf: [{ required: ['offset_ms'] }, { required: ['now'] }, { required: ['advance_ms'] }],
        },
      },
    },
    async (request, reply) => {
      const { offset_ms: offset, now, advance_ms: advance } = request.body;
      const target = offset ?? (now !== undefined ? Date.parse(now) - Date.now() : clock.offsetMs + advance!);
      if (Math.abs(target) > CLOCK_RANGE_MS) {
        return reply.code(422).send({ detail: 'Requisição inválida: o relógio sairia do intervalo aceito.' });
      }
      clock.setOffset(target);
      return clockAnswer();
    },
  );

  // A session the interface already holds (the e2e fake vault's) becomes valid here.
  app.post<{ Body: { token: string; user_id: string; email: string; name: string; capabilities?: string[] } }>(
    '/sessions',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          required: ['token', 'user_id', 'email', 'name'],
          properties: {
            token: { type: 'string', minLength: 1 },
            user_id: { type: 'string', minLength: 1 },
            email: { type: 'string', minLength: 3 },
            name: { type: 'string' },
            capabilities: { type: 'array', items: { type: 'string' } },
          },
        },
      },
    },
    async (request, reply) => {
      const { token, ...fields } = request.body;
      try {
        return reply.code(201).send({ user_id: store.bindToken(token, fields).user_id });
      } catch (error) {
        return reply.code(409).send({ detail: (error as Error).message });
      }
    },
  );

  // One account's own data as the service holds it, to check what a write left behind.
  app.get<{ Params: { user_id: string } }>('/accounts/:user_id/data', async (request, reply) => {
    const { user_id: userId } = request.params;
    if (!store.state.data.has(userId)) return reply.code(404).send({ detail: `Conta desconhecida: ${userId}.` });
    return store.dataOf(userId);
  });

  // Sets fields of the account's game profile (attributes merge) and replaces whole game records,
  // so a test can stage an emergency quest, points to spend, a day met, or records the page must survive.
  app.post<{ Params: { user_id: string }; Body: GameChange }>(
    '/accounts/:user_id/game',
    { schema: { body: gameChangeSchema } },
    async (request, reply) => {
      const { user_id: userId } = request.params;
      if (!store.state.data.has(userId)) return reply.code(404).send({ detail: `Conta desconhecida: ${userId}.` });
      const game = store.dataOf(userId).game;
      const { profile, ...records } = request.body;
      if (profile) {
        const { attributes, ...fields } = profile;
        Object.assign(game.profile, fields);
        if (attributes) Object.assign(game.profile.attributes, attributes);
      }
      Object.assign(game, records);
      return game;
    },
  );

  // Replaces the account's board with the one described; answers it as GET /board does, with the labels.
  app.post<{ Params: { user_id: string }; Body: StagedBoard }>(
    '/accounts/:user_id/board',
    { schema: { body: stagedBoardSchema } },
    async (request, reply) => {
      const { user_id: userId } = request.params;
      if (!store.state.data.has(userId)) return reply.code(404).send({ detail: `Conta desconhecida: ${userId}.` });
      const board = stagedBoard(request.body);
      store.dataOf(userId).board = board;
      return { columns: board.columns, can_finalize_sprint: board.can_finalize_sprint, labels: board.labels };
    },
  );

  // Replaces the cards of the account's board by `count` generated ones over its columns (for measuring the page).
  app.post<{ Params: { user_id: string }; Body: { count: number } }>(
    '/accounts/:user_id/board/fill',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          required: ['count'],
          properties: { count: { type: 'integer', minimum: 0, maximum: MAX_GENERATED_CARDS } },
        },
      },
    },
    async (request, reply) => {
      const { user_id: userId } = request.params;
      if (!store.state.data.has(userId)) return reply.code(404).send({ detail: `Conta desconhecida: ${userId}.` });
      const data = store.dataOf(userId);
      const names = data.board.columns.map((column) => column.name);
      const board = generatedBoard(request.body.count, names, clock.now());
      data.board = { ...board, can_finalize_sprint: data.board.can_finalize_sprint, counters: data.board.counters };
      return { columns: board.columns.map((column) => ({ name: column.name, cards: column.cards.length })) };
    },
  );

  // Bulk requests on the account's current board report these card ids as failed, until the board is replaced.
  app.post<{ Params: { user_id: string }; Body: { card_ids: string[] } }>(
    '/accounts/:user_id/board/bulk-failures',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          required: ['card_ids'],
          properties: { card_ids: { type: 'array', items: { type: 'string', minLength: 1 } } },
        },
      },
    },
    async (request, reply) => {
      const { user_id: userId } = request.params;
      if (!store.state.data.has(userId)) return reply.code(404).send({ detail: `Conta desconhecida: ${userId}.` });
      failBulkCards(store.dataOf(userId).board, request.body.card_ids);
      return reply.code(204).send();
    },
  );

  // Sets the account's energy (and its maximum when given).
  app.post<{ Params: { user_id: string }; Body: { stamina_current: number | null; stamina_max?: number | null } }>(
    '/accounts/:user_id/energy',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          required: ['stamina_current'],
          properties: { stamina_current: energy, stamina_max: energy },
        },
      },
    },
    async (request, reply) => {
      const { user_id: userId } = request.params;
      if (!store.state.data.has(userId)) return reply.code(404).send({ detail: `Conta desconhecida: ${userId}.` });
      const profile = store.dataOf(userId).game.profile;
      profile.stamina_current = request.body.stamina_current;
      if (request.body.stamina_max !== undefined) profile.stamina_max = request.body.stamina_max;
      return { stamina_current: profile.stamina_current, stamina_max: profile.stamina_max };
    },
  );

  // Fills an account's backpack with plain items (250 by default), enough for sales in several batches.
  app.post<{ Params: { user_id: string }; Body: { count?: number } }>(
    '/accounts/:user_id/items',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          properties: { count: { type: 'integer', minimum: 1, maximum: 1000 } },
        },
      },
    },
    async (request, reply) => {
      const { user_id: userId } = request.params;
      if (!store.state.data.has(userId)) return reply.code(404).send({ detail: `Conta desconhecida: ${userId}.` });
      const { inventory } = store.dataOf(userId).game;
      const added = commonItems(request.body?.count ?? DEFAULT_GIVEN_ITEMS, inventory);
      inventory.push(...added);
      return { added: added.length, total: inventory.length };
    },
  );

  // Replaces the account's notes by `count` generated ones (for measuring the notes page).
  app.post<{ Params: { user_id: string }; Body: { count: number } }>(
    '/accounts/:user_id/notes/fill',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          required: ['count'],
          properties: { count: { type: 'integer', minimum: 0, maximum: 5000 } },
        },
      },
    },
    async (request, reply) => {
      const { user_id: userId } = request.params;
      if (!store.state.data.has(userId)) return reply.code(404).send({ detail: `Conta desconhecida: ${userId}.` });
      store.dataOf(userId).notes = generatedNotes(request.body.count, clock.now());
      return { notes: request.body.count };
    },
  );

  // Events stream controls. Without user_id they reach every open stream.
  app.get('/events/streams', async () => ({ open: hub.open, opened: hub.opened, users: hub.users() }));

  app.post<{
    Body: { user_id?: string; event_type?: string; event?: string; metadata?: Record<string, unknown>; raw?: string };
  }>(
    '/events/push',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          properties: {
            ...userTarget,
            event_type: { type: 'string', minLength: 1 },
            event: { type: 'string', minLength: 1 },
            metadata: { type: 'object' },
            raw: { type: 'string' },
          },
          oneOf: [{ required: ['raw'] }, { required: ['event_type', 'event'] }],
        },
      },
    },
    async (request) => {
      const { user_id: userId, raw, event_type: eventType, event, metadata } = request.body;
      if (raw !== undefined) return { delivered: hub.pushRaw(raw, userId) };
      const before = hub.users().filter((id) => userId === undefined || id === userId).length;
      if (userId !== undefined)
        return { delivered: before, event: app.events.publish(userId, eventType!, event!, metadata) };
      // Everyone's streams: publish once per signed-in user with an open stream.
      const published = [...new Set(hub.users())].map((id) => app.events.publish(id, eventType!, event!, metadata));
      return { delivered: before, event: published[0] ?? null };
    },
  );

  app.post<{ Body: { state: string; user_id?: string } }>(
    '/events/status',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          required: ['state'],
          properties: { ...userTarget, state: { type: 'string' } },
        },
      },
    },
    async (request) => ({ delivered: hub.sendStatus(request.body.state, request.body.user_id) }),
  );

  app.post<{ Body: { ms: number } }>(
    '/events/silence',
    { schema: { body: { type: 'object', additionalProperties: false, required: ['ms'], properties: duration } } },
    async (request, reply) => {
      hub.silence(request.body.ms);
      return reply.code(204).send();
    },
  );

  app.post<{ Body: { ms: number } }>(
    '/events/refuse',
    { schema: { body: { type: 'object', additionalProperties: false, required: ['ms'], properties: duration } } },
    async (request, reply) => {
      hub.refuse(request.body.ms);
      return reply.code(204).send();
    },
  );

  app.post('/events/drop', async () => ({ dropped: hub.dropAll() }));

  app.post<{ Body: Partial<PublicConfig> }>(
    '/config',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          properties: { signup_enabled: { type: 'boolean' } },
        },
      },
    },
    async (request) => {
      Object.assign(store.state.config, request.body);
      return store.state.config;
    },
  );

  app.post<{ Body: FailureRule }>(
    '/fail',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          required: ['path'],
          properties: {
            ...ruleTarget,
            status: { type: 'integer', minimum: 200, maximum: 599 },
            body: {},
            after: { type: 'boolean' },
          },
          // An answer to send instead, or (after: true) none at all.
          if: { required: ['after'], properties: { after: { const: true } } },
          then: { not: { anyOf: [{ required: ['status'] }, { required: ['body'] }] } },
          else: { required: ['status'] },
        },
      },
    },
    async (request, reply) => {
      faults.addFailure(request.body);
      return reply.code(204).send();
    },
  );

  app.post<{ Body: LatencyRule }>(
    '/latency',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          required: ['path', 'ms'],
          properties: { ...ruleTarget, ms: { type: 'integer', minimum: 0, maximum: 120000 } },
        },
      },
    },
    async (request, reply) => {
      faults.addLatency(request.body);
      return reply.code(204).send();
    },
  );

  // The next transcription's answer: a text, or a failure with its status and detail.
  app.post<{ Body: VoiceAnswer }>(
    '/voice',
    {
      schema: {
        body: {
          oneOf: [
            {
              type: 'object',
              additionalProperties: false,
              required: ['text'],
              properties: { text: { type: 'string' } },
            },
            {
              type: 'object',
              additionalProperties: false,
              required: ['status', 'detail'],
              properties: {
                status: { type: 'integer', minimum: 400, maximum: 599 },
                detail: { type: 'string', minLength: 1 },
              },
            },
          ],
        },
      },
    },
    async (request, reply) => {
      voiceAnswers.setNext(request.body);
      return reply.code(204).send();
    },
  );
  // The study engine: how many service-clock seconds indexing and lesson generation take, and whether one is configured.
  app.post<{
    Body: {
      indexing_seconds?: number;
      generation_seconds?: number;
      configured?: boolean;
      narration_seconds?: number;
      narration_enabled?: boolean;
    };
  }>(
    '/study/settings',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          properties: {
            indexing_seconds: { type: 'integer', minimum: 0, maximum: 86400 },
            generation_seconds: { type: 'integer', minimum: 0, maximum: 86400 },
            configured: { type: 'boolean' },
            narration_seconds: { type: 'integer', minimum: 0, maximum: 86400 },
            narration_enabled: { type: 'boolean' },
          },
        },
      },
    },
    async (request) => {
      const { indexing_seconds: indexing, generation_seconds: generation, configured } = request.body ?? {};
      if (indexing !== undefined) studyEngine.indexingSeconds = indexing;
      if (generation !== undefined) studyEngine.generationSeconds = generation;
      if (configured !== undefined) studyEngine.configured = configured;
      const { narration_seconds: narration, narration_enabled: voice } = request.body ?? {};
      if (narration !== undefined) studyEngine.narrationSeconds = narration;
      if (voice !== undefined) studyEngine.narrationEnabled = voice;
      return studyEngine.settings;
    },
  );

  // The next piece of study work of that kind, started after this, ends in an error (with this message and action).
  app.post<{ Body: { kind: StudyWorkKind; message?: string; action?: string } }>(
    '/study/fail-next',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          required: ['kind'],
          properties: {
            kind: { type: 'string', enum: [...STUDY_WORK_KINDS] },
            message: { type: 'string', minLength: 1 },
            action: { type: 'string' },
          },
        },
      },
    },
    async (request, reply) => {
      const { kind, message = SIMULATED_FAILURE.message, action = SIMULATED_FAILURE.action } = request.body;
      studyEngine.failNext(kind, { message, action });
      return reply.code(204).send();
    },
  );

  // The next tutor job of that kind (e.g. "profile_consolidation") ends in ERROR with this message.
  app.post<{ Body: { kind: string; message?: string } }>(
    '/teaching/fail-next',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          required: ['kind'],
          properties: {
            kind: { type: 'string', minLength: 1 },
            message: { type: 'string', minLength: 1 },
          },
        },
      },
    },
    async (request, reply) => {
      const { kind, message } = request.body;
      if (!teachingJobs.kinds.includes(kind))
        return reply.code(422).send({ detail: `Tipo de tarefa desconhecido: ${kind}.` });
      teachingJobs.failNext(kind, message);
      return reply.code(204).send();
    },
  );

  // How long tutor jobs of a kind take on the service clock, until reset.
  app.post<{ Body: { kind: string; seconds: number } }>(
    '/teaching/settings',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          required: ['kind', 'seconds'],
          properties: {
            kind: { type: 'string', minLength: 1 },
            seconds: { type: 'integer', minimum: 0, maximum: 86400 },
          },
        },
      },
    },
    async (request, reply) => {
      const { kind, seconds } = request.body;
      if (!teachingJobs.kinds.includes(kind))
        return reply.code(422).send({ detail: `Tipo de tarefa desconhecido: ${kind}.` });
      teachingJobs.setDuration(kind, seconds * 1000);
      return { kind, seconds };
    },
  );

  // Replaces the account's memories and evidence with generated ones (for measuring the page), or makes the store unavailable.
  app.post<{ Params: { user_id: string }; Body: { memories?: number; evidence?: number; available?: boolean } }>(
    '/accounts/:user_id/memories',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          properties: {
            memories: { type: 'integer', minimum: 0, maximum: 2000 },
            evidence: { type: 'integer', minimum: 0, maximum: 2000 },
            available: { type: 'boolean' },
          },
        },
      },
    },
    async (request, reply) => {
      const { user_id: userId } = request.params;
      if (!store.state.data.has(userId)) return reply.code(404).send({ detail: `Conta desconhecida: ${userId}.` });
      const data = store.dataOf(userId);
      const { memories, evidence, available } = request.body ?? {};
      if (memories !== undefined || evidence !== undefined) {
        Object.assign(data.memories, filledMemories(memories ?? 0, evidence ?? 0, clock.now()));
      }
      if (available !== undefined) data.memories.memory_available = available;
      return { memories: data.memories.records.length, evidence: data.memories.other_evidence.length };
    },
  );
};
