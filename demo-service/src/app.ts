import cors from '@fastify/cors';
import Fastify, { type FastifyError, type FastifyInstance } from 'fastify';
import { installAuthGuard } from './auth-guard.ts';
import { Clock } from './clock.ts';
import { corsOptions } from './cors.ts';
import { Faults } from './faults.ts';
import { EventBus } from './events.ts';
import { installJsonBodyParser } from './json-body.ts';
import { adminRoutes } from './routes/admin.ts';
import { analyticsRoutes } from './routes/analytics.ts';
import { armyRoutes } from './routes/army.ts';
import { consoleTestControls } from './routes/console-controls.ts';
import { integrationRoutes } from './routes/integrations.ts';
import { consoleJobOf } from './routes/teaching-jobs.ts';
import { authRoutes } from './routes/auth.ts';
import { boardRoutes } from './routes/board.ts';
import { eventsRoutes } from './routes/events.ts';
import { gameRoutes } from './routes/game.ts';
import { pomodoroRoutes } from './routes/pomodoro.ts';
import { inventoryRoutes } from './routes/inventory.ts';
import { DEFAULT_PLANNING_DELAY_MS, recurringRoutes, recurringStatusRoutes } from './routes/recurring.ts';
import { studyRoutes } from './routes/study.ts';
import { syncRoutes } from './routes/sync.ts';
import { voiceRoutes } from './routes/voice.ts';
import { wishRoutes } from './routes/wishes.ts';
import { memoryRoutes } from './routes/memories.ts';
import { profileRoutes } from './routes/profile.ts';
import { teachingRoutes } from './routes/teaching.ts';
import { paperRoutes, paperTestControls } from './routes/papers.ts';
import { PaperLibrary } from './papers.ts';
import { CONSOLIDATION_KIND, consolidationJob } from './profile-consolidation.ts';
import { TeachingJobs } from './teaching-jobs.ts';
import { noteRoutes } from './routes/notes.ts';
import { brightspaceRoutes } from './routes/brightspace.ts';
import { chatRoutes } from './routes/chat.ts';
import { chatTestControls } from './routes/chat-test-controls.ts';
import { ChatFaultsHolder } from './chat-faults.ts';
import { installFaultHooks, TEST_PREFIX, testControls } from './routes/test-controls.ts';
import { Store } from './state.ts';
import { DEFAULT_HEARTBEAT_MS, StreamHub } from './streams.ts';
import { StudyEngine } from './study-engine.ts';
import { NarrationAudio, speakWav, toneWav } from './study-narration.ts';
import { VoiceAnswers } from './voice-answers.ts';

export const API_PREFIX = '/api/v1';

export interface AppOptions {
  /** Adds the /__test controls and the fault hooks. */
  testMode?: boolean;
  logger?: boolean;
  /** How often each events stream says it is alive. */
  heartbeatMs?: number;
  /** How long proposing recurring quests takes (default one second); tests make it short. */
  planningDelayMs?: number;
}

declare module 'fastify' {
  interface FastifyInstance {
    /** Every write publishes its change here; the user's open events streams pass it on. */
    events: EventBus;
    /** The service's time: routes read `app.clock.now()`, never Date.now() or new Date(). */
    clock: Clock;
  }
}

/** A request URL without the events stream's token, which must never reach a log. */
export function redactToken(url: string): string {
  return url.replace(/([?&]token=)[^&#]*/g, '$1[redacted]');
}

export async function buildApp(options: AppOptions = {}): Promise<FastifyInstance> {
  const app = Fastify({
    logger: options.logger
      ? { serializers: { req: (request) => ({ method: request.method, url: redactToken(request.url) }) } }
      : false,
    // Unknown fields are an error, not silently dropped.
    ajv: { customOptions: { removeAdditional: false } },
  });
  const clock = new Clock();
  const now = () => clock.now();
  const store = new Store(now);
  const bus = new EventBus(now);
  const hub = new StreamHub(bus, options.heartbeatMs ?? DEFAULT_HEARTBEAT_MS);
  const voiceAnswers = new VoiceAnswers();
  const studyEngine = new StudyEngine();
  // The tutor's jobs registry; each kind of tutor work plugs in here.
  const teachingJobs = new TeachingJobs();
  teachingJobs.register(CONSOLIDATION_KIND, consolidationJob);
  // The papers' PDFs and page images, in a folder of the service's own removed on close.
  const paperLibrary = new PaperLibrary();
  app.addHook('onClose', async () => paperLibrary.close());
  app.decorate('events', bus);
  app.decorate('clock', clock);
  // Open streams never end on their own; closing the service ends them.
  app.addHook('preClose', async () => hub.endAll());
  const chatFaults = new ChatFaultsHolder();

  // Set before any route module so that every module inherits them. Errors
  // carry a `detail` text, which the client shows as the message.
  installJsonBodyParser(app);
  app.setNotFoundHandler((_request, reply) => reply.code(404).send({ detail: 'Rota não encontrada.' }));
  app.setErrorHandler((error: FastifyError, _request, reply) => {
    if (error.validation) return reply.code(422).send({ detail: `Requisição inválida: ${error.message}` });
    const status = error.statusCode && error.statusCode >= 400 ? error.statusCode : 500;
    if (status >= 500) app.log.error(error);
    return reply.code(status).send({ detail: status >= 500 ? 'Erro interno do servidor.' : error.message });
  });

  // CORS first: its headers must be on every answer, injected failures included.
  await app.register(cors, corsOptions);

  if (options.testMode) {
    const faults = new Faults();
    installFaultHooks(app, faults);
    await app.register(testControls, {
      prefix: TEST_PREFIX,
      store,
      faults,
      hub,
      clock,
      voiceAnswers,
      studyEngine,
      teachingJobs,
    });
    await app.register(consoleTestControls, { prefix: TEST_PREFIX, store });
    await app.register(chatTestControls, { prefix: TEST_PREFIX, faults: chatFaults });
    // A reset also clears the assistant's faults and the platform sessions.
    app.addHook('onResponse', async (request) => {
      if (request.method === 'POST' && request.url === `${TEST_PREFIX}/reset`) chatFaults.clear();
    });
    await app.register(paperTestControls, { prefix: `${TEST_PREFIX}/papers`, store, library: paperLibrary });
  }

  // Before the route modules, so that each of them can guard its endpoints with app.requireUser.
  installAuthGuard(app, store);

  // One module per route group, each under its own prefix.
  await app.register(authRoutes, { prefix: `${API_PREFIX}/auth`, store });
  await app.register(eventsRoutes, { prefix: `${API_PREFIX}/events`, store, hub });
  await app.register(syncRoutes, { prefix: `${API_PREFIX}/sync`, store });
  await app.register(adminRoutes, { prefix: `${API_PREFIX}/admin`, store });
  await app.register(gameRoutes, { prefix: `${API_PREFIX}/game`, store });
  await app.register(pomodoroRoutes, { prefix: `${API_PREFIX}/game/pomodoro`, store });
  await app.register(recurringStatusRoutes, { prefix: `${API_PREFIX}/game`, store });
  await app.register(armyRoutes, { prefix: `${API_PREFIX}/game`, store });
  await app.register(inventoryRoutes, { prefix: `${API_PREFIX}/game`, store });
  await app.register(recurringRoutes, {
    prefix: `${API_PREFIX}/recurring`,
    store,
    planningDelayMs: options.planningDelayMs ?? DEFAULT_PLANNING_DELAY_MS,
  });
  await app.register(voiceRoutes, { prefix: `${API_PREFIX}/voice`, answers: voiceAnswers });
  await app.register(boardRoutes, { prefix: `${API_PREFIX}/board`, store });
  // Test mode answers every narration part with a tone: no speech engine runs under the tests.
  const narration = new NarrationAudio(options.testMode ? async (_text, part) => toneWav(part) : speakWav);
  await app.register(studyRoutes, { prefix: `${API_PREFIX}/study`, store, engine: studyEngine, narration });
  // Under /game/wishes and /wishes both, so mounted at the API root.
  await app.register(wishRoutes, { prefix: API_PREFIX, store });
  await app.register(memoryRoutes, { prefix: `${API_PREFIX}/memories`, store });
  await app.register(profileRoutes, { prefix: `${API_PREFIX}/profile`, store, jobs: teachingJobs });
  // The console's jobs (account deletions, configuration tests) are read through the same registry.
  await app.register(teachingRoutes, {
    prefix: `${API_PREFIX}/teaching`,
    store,
    jobs: teachingJobs,
    otherJob: (instance, userId, id) => consoleJobOf(instance, store, userId, id),
  });
  await app.register(analyticsRoutes, { prefix: `${API_PREFIX}/analytics`, store });
  await app.register(integrationRoutes, { prefix: `${API_PREFIX}/integrations`, store });
  await app.register(noteRoutes, { prefix: `${API_PREFIX}/notes`, store });
  await app.register(chatRoutes, { prefix: `${API_PREFIX}/chat`, store, faults: chatFaults });
  await app.register(brightspaceRoutes, { prefix: `${API_PREFIX}/brightspace`, faults: chatFaults });
  await app.register(paperRoutes, { prefix: `${API_PREFIX}/paper-reviews`, store, library: paperLibrary });

  return app;
}
