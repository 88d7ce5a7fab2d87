import { randomUUID } from 'node:crypto';
import multipart from '@fastify/multipart';
import type { FastifyPluginAsync, FastifyReply, FastifyRequest } from 'fastify';
import { requireOwnAccount } from '../auth-guard.ts';
import { saoPauloDate } from '../sao-paulo-time.ts';
import type { Store } from '../state.ts';
import type { StudyEngine } from '../study-engine.ts';
import { trackKnowledge } from '../study-knowledge.ts';
import { writeLesson } from '../study-lessons.ts';
import {
  isPreparing,
  narrationScript,
  narrationView,
  SYNTHESIS_FAILED,
  type NarrationAudio,
  type StudyNarration,
} from '../study-narration.ts';
import {
  checkExtension,
  checkGenerationStart,
  checkNewTrack,
  checkSourceUrl,
  checkTrackChange,
} from '../study-requests.ts';
import {
  countPages,
  indexingFailure,
  isActive,
  LEVEL_LABELS,
  lessonsOf,
  operationView,
  pendingLesson,
  reviewStats,
  settleStudy,
  sourceView,
  startIndexing,
  trackView,
  TRACK_STATUSES,
  type StudyLesson,
  type StudyOperation,
  type StudyTrack,
  type TrackSource,
} from '../study.ts';

export interface StudyRoutesOptions {
  store: Store;
  engine: StudyEngine;
  narration: NarrationAudio;
}

/** What one uploaded source may weigh. */
export const SOURCE_MAX_BYTES = 25 * 1024 * 1024;

export const TRACK_NOT_FOUND = 'Trilha não encontrada.';
export const SOURCE_NOT_FOUND = 'Fonte não encontrada.';
export const OPERATION_NOT_FOUND = 'Operação não encontrada.';
export const TRACK_ABANDONED = 'Esta trilha foi abandonada.';
export const NO_FILE = 'Envie o arquivo no campo "file" de um formulário multipart.';
export const ONLY_FILE = 'Envie só o arquivo, no campo "file", sem outros campos.';
export const IMPORTED_NO_RETRY = 'Uma fonte importada não pode ser reenviada.';
export const ONLY_FAILED_RETRY = 'Só uma fonte com erro pode ser reenviada.';
export const GENERATION_RUNNING = 'Uma lição já está sendo preparada para esta trilha.';
export const KEY_OF_OTHER_TRACK = 'Esta chave de idempotência já foi usada em outra trilha.';
export const ONLY_FAILED_RESUME = 'Só uma preparação que falhou pode ser retomada.';
export const LESSON_NOT_FOUND = 'Lição não encontrada.';
export const NO_VOICE = 'A voz das aulas não está disponível neste servidor.';
export const NARRATION_NOT_FOUND = 'Esta narração não existe ou ainda não está pronta.';
export const PART_NOT_FOUND = 'Esta parte da narração não existe.';

const MAX_FILE_NAME = 200;
const DEFAULT_LESSON_LIMIT = 30;
const MAX_LESSON_LIMIT = 100;

type UserParams = { user: string };
type TrackParams = { track: string };
type SourceParams = TrackParams & { source: string };

const shortId = () => randomUUID().slice(0, 8);

/** The name a file is shown by: its last path part, trimmed and bounded; "arquivo" when blank. */
function fileTitle(filename: string | undefined): string {
  const name = (filename ?? '').split(/[\\/]/).pop()!.trim().slice(0, MAX_FILE_NAME);
  return name === '' ? 'arquivo' : name;
}

/** An unanswered lesson keeps its key to itself: the service corrects the answers. */
function lessonView(lesson: StudyLesson) {
  if (lesson.answered_at !== null) return lesson;
  return { ...lesson, questions: lesson.questions.map(({ answer_index: _, explanation: __, ...rest }) => rest) };
}

/**
 * /study: the account's study tracks, their sources and lesson generation, and
 * the review statistics. Indexing and generation end on the service clock
 * (`StudyEngine` sets how long they take): every request first applies the
 * endings that have passed, publishing them. Writes publish "STUDY" events.
 */
export const studyRoutes: FastifyPluginAsync<StudyRoutesOptions> = async (app, { store, engine, narration: audio }) => {
  // Multipart bodies carry one source file and nothing else: no text field is
  // kept (busboy would otherwise buffer each one while looking for the file).
  await app.register(multipart, {
    limits: { fields: 0, fieldSize: 1024, parts: 2, files: 1, fileSize: SOURCE_MAX_BYTES, headerPairs: 20 },
  });
  app.addHook('onRequest', app.requireUser);
  app.addHook('onRequest', requireOwnAccount);

  const userOf = (request: FastifyRequest) => request.user!.user_id;
  const studyOf = (request: FastifyRequest) => store.dataOf(userOf(request)).study;
  const publish = (request: FastifyRequest, event: string, metadata: Record<string, unknown>) =>
    app.events.publish(userOf(request), 'STUDY', event, metadata);
  const invalid = (reply: FastifyReply, detail: string) => reply.code(422).send({ detail });

  app.addHook('preHandler', async (request) => {
    const now = app.clock.now();
    const settled = settleStudy(studyOf(request), now, {
      configured: engine.configured,
      writeLesson: (track) => writeLesson(track, `lsn-${shortId()}`, saoPauloDate(now)),
    });
    for (const source of settled.sources) {
      const event = source.status === 'READY' ? 'SOURCE_READY' : 'SOURCE_FAILED';
      publish(request, event, { track_id: source.track_id, source_id: source.id, title: source.title });
    }
    for (const operation of settled.operations) {
      const event = operation.failure ? 'LESSON_GENERATION_FAILED' : 'LESSON_READY';
      publish(request, event, {
        track_id: operation.track_id,
        operation_id: operation.operation_id,
        lesson_id: operation.lesson_id,
      });
    }
  });

  /** The account's track of the path, or a 404 sent. */
  function trackOf(request: FastifyRequest<{ Params: TrackParams }>, reply: FastifyReply): StudyTrack | undefined {
    const track = studyOf(request).tracks.find((held) => held.id === request.params.track);
    if (!track) reply.code(404).send({ detail: TRACK_NOT_FOUND });
    return track;
  }

  /** As `trackOf`, for a change: an abandoned track answers 409. */
  function activeTrackOf(request: FastifyRequest<{ Params: TrackParams }>, reply: FastifyReply) {
    const track = trackOf(request, reply);
    if (track && track.status !== 'ACTIVE') {
      reply.code(409).send({ detail: TRACK_ABANDONED });
      return undefined;
    }
    return track;
  }

  function sourceOf(request: FastifyRequest<{ Params: SourceParams }>, reply: FastifyReply): TrackSource | undefined {
    const track = activeTrackOf(request, reply);
    if (!track) return undefined;
    const source = studyOf(request).sources.find(
      (held) => held.id === request.params.source && held.track_id === track.id,
    );
    if (!source) reply.code(404).send({ detail: SOURCE_NOT_FOUND });
    return source;
  }

  app.get('/levels', async () => ({ labels: LEVEL_LABELS }));

  // Tracks

  app.get<{ Params: UserParams; Querystring: { status?: string } }>('/tracks/:user', async (request, reply) => {
    const status = request.query.status ?? 'ACTIVE';
    if (!(TRACK_STATUSES as readonly string[]).includes(status)) {
      return invalid(reply, `Situação desconhecida: ${status}. Use ${TRACK_STATUSES.join(' ou ')}.`);
    }
    return studyOf(request)
      .tracks.filter((track) => track.status === status)
      .map(trackView);
  });

  app.post<{ Params: UserParams }>('/tracks/:user', async (request, reply) => {
    const checked = checkNewTrack(request.body);
    if (!checked.ok) return invalid(reply, checked.detail);
    const { level } = checked.value;
    const track: StudyTrack = {
      id: `trk-${shortId()}`,
      ...checked.value,
      status: 'ACTIVE',
      lessons_generated: 0,
      lessons_answered: 0,
      total_questions: 0,
      accuracy: 0,
      streak_days: 0,
      max_level_reached: level,
      extensions: [],
      created_at: app.clock.now().toISOString(),
    };
    studyOf(request).tracks.push(track);
    publish(request, 'TRACK_CREATED', { track_id: track.id, title: track.title });
    return reply.code(201).send(trackView(track));
  });

  app.get<{ Params: TrackParams }>('/tracks/by-id/:track', async (request, reply) => {
    const track = trackOf(request, reply);
    return track ? trackView(track) : reply;
  });

  app.patch<{ Params: TrackParams }>('/tracks/by-id/:track', async (request, reply) => {
    const track = activeTrackOf(request, reply);
    if (!track) return reply;
    const checked = checkTrackChange(request.body);
    if (!checked.ok) return invalid(reply, checked.detail);
    Object.assign(track, checked.value);
    track.max_level_reached = Math.max(track.max_level_reached, track.level);
    publish(request, 'TRACK_UPDATED', { track_id: track.id, fields: Object.keys(checked.value) });
    return trackView(track);
  });

  // Abandoning keeps the track and its history; it only leaves the list.
  app.delete<{ Params: TrackParams }>('/tracks/by-id/:track', async (request, reply) => {
    const track = trackOf(request, reply);
    if (!track) return reply;
    if (track.status === 'ACTIVE') {
      track.status = 'ABANDONED';
      publish(request, 'TRACK_ABANDONED', { track_id: track.id, title: track.title });
    }
    return reply.code(204).send();
  });

  // Extending records the cycle that ends and keeps the level: the scope grows, nothing restarts.
  app.post<{ Params: TrackParams }>('/tracks/by-id/:track/extend', async (request, reply) => {
    const track = activeTrackOf(request, reply);
    if (!track) return reply;
    const checked = checkExtension(request.body);
    if (!checked.ok) return invalid(reply, checked.detail);
    track.extensions.push({ date: saoPauloDate(app.clock.now()), level_at: track.level, ...checked.value });
    publish(request, 'TRACK_EXTENDED', { track_id: track.id, level: track.level });
    return trackView(track);
  });

  // Sources

  app.get<{ Params: TrackParams }>('/tracks/by-id/:track/sources', async (request, reply) => {
    const track = trackOf(request, reply);
    if (!track) return reply;
    const sources = studyOf(request).sources.filter((source) => source.track_id === track.id);
    return {
      sources: sources.map(sourceView),
      indexing: sources.filter((source) => source.status === 'PROCESSING').length,
      configured: engine.configured,
      error: null,
    };
  });

  /** Adds a source to the track and starts indexing it; answers what the client reads. */
  function addSource(
    request: FastifyRequest,
    reply: FastifyReply,
    track: StudyTrack,
    fields: Pick<TrackSource, 'title' | 'kind' | 'pages' | 'size'>,
    failure: TrackSource['failure'],
  ) {
    const now = app.clock.now();
    const source: TrackSource = {
      id: `src-${shortId()}`,
      track_id: track.id,
      ...fields,
      status: 'PROCESSING',
      ready_at: null,
      failure: null,
      error: null,
      created_at: now.toISOString(),
    };
    startIndexing(source, now, engine.indexingSeconds, failure);
    studyOf(request).sources.push(source);
    publish(request, 'SOURCE_ADDED', { track_id: track.id, source_id: source.id, title: source.title });
    return reply.code(201).send({ source_id: source.id, status: source.status, title: source.title });
  }

  const { FieldsLimitError, PartsLimitError, FilesLimitError, RequestFileTooLargeError } = app.multipartErrors;

  app.post<{ Params: TrackParams }>('/tracks/by-id/:track/sources', async (request, reply) => {
    if (!request.isMultipart()) return reply.code(415).send({ detail: NO_FILE });
    const track = activeTrackOf(request, reply);
    if (!track) return reply;
    // Read to the form's end, so a part after the file is refused too. Only
    // the size and the page count are kept, never the file.
    let file: { title: string; size: number; pages: number } | undefined;
    try {
      for await (const part of request.parts()) {
        if (part.type !== 'file' || part.fieldname !== 'file') return invalid(reply, NO_FILE);
        const bytes = await part.toBuffer();
        file = { title: fileTitle(part.filename), size: bytes.length, pages: countPages(bytes) };
      }
    } catch (error) {
      // Too large answers like a proxy in front of a service would: a bare 413.
      if (error instanceof RequestFileTooLargeError) return reply.code(413).send();
      if (error instanceof FieldsLimitError || error instanceof PartsLimitError || error instanceof FilesLimitError) {
        return invalid(reply, ONLY_FILE);
      }
      throw error;
    }
    if (!file) return invalid(reply, NO_FILE);
    const failure = engine.takeFailure('upload') ?? indexingFailure(file.title, file.size, file.pages);
    return addSource(request, reply, track, { ...file, kind: 'upload' }, failure);
  });

  app.post<{ Params: TrackParams }>('/tracks/by-id/:track/sources/url', async (request, reply) => {
    const track = activeTrackOf(request, reply);
    if (!track) return reply;
    const checked = checkSourceUrl(request.body);
    if (!checked.ok) return invalid(reply, checked.detail);
    const url = checked.value;
    const failure = engine.takeFailure('url') ?? indexingFailure(url, 1, 1);
    return addSource(request, reply, track, { title: url, kind: 'url', pages: 1, size: 1 }, failure);
  });

  app.post<{ Params: SourceParams }>('/tracks/by-id/:track/sources/:source/retry', async (request, reply) => {
    const source = sourceOf(request, reply);
    if (!source) return reply;
    if (source.kind === 'imported') return reply.code(409).send({ detail: IMPORTED_NO_RETRY });
    if (source.status !== 'ERROR') return reply.code(409).send({ detail: ONLY_FAILED_RETRY });
    const failure = engine.takeFailure('retry') ?? indexingFailure(source.title, source.size, source.pages);
    startIndexing(source, app.clock.now(), engine.indexingSeconds, failure);
    publish(request, 'SOURCE_RETRIED', { track_id: source.track_id, source_id: source.id, title: source.title });
    return { source_id: source.id, status: source.status, title: source.title };
  });

  app.delete<{ Params: SourceParams }>('/tracks/by-id/:track/sources/:source', async (request, reply) => {
    const source = sourceOf(request, reply);
    if (!source) return reply;
    const study = studyOf(request);
    study.sources = study.sources.filter((held) => held !== source);
    publish(request, 'SOURCE_REMOVED', { track_id: source.track_id, source_id: source.id, title: source.title });
    return reply.code(204).send();
  });

  // Lessons and their generation

  app.get<{ Params: TrackParams }>('/tracks/by-id/:track/pending', async (request, reply) => {
    const track = trackOf(request, reply);
    if (!track) return reply;
    const lesson = pendingLesson(studyOf(request), track.id);
    return reply.send(lesson ? lessonView(lesson) : null);
  });

  app.get<{ Params: TrackParams; Querystring: { limit?: string } }>(
    '/tracks/by-id/:track/lessons',
    async (request, reply) => {
      const track = trackOf(request, reply);
      if (!track) return reply;
      const raw = request.query.limit;
      const limit = raw === undefined ? DEFAULT_LESSON_LIMIT : Number(raw);
      if (!Number.isInteger(limit) || limit < 1 || limit > MAX_LESSON_LIMIT) {
        return invalid(reply, `O limite deve ser um número inteiro de 1 a ${MAX_LESSON_LIMIT}.`);
      }
      return lessonsOf(studyOf(request), track.id).slice(0, limit).map(lessonView);
    },
  );

  // What the user knows of each concept, from the answered lessons.
  app.get<{ Params: TrackParams }>('/tracks/by-id/:track/knowledge', async (request, reply) => {
    const track = trackOf(request, reply);
    if (!track) return reply;
    return { concepts: trackKnowledge(lessonsOf(studyOf(request), track.id)) };
  });

  app.get<{ Params: UserParams }>('/knowledge/:user', async (request) => {
    const study = studyOf(request);
    return { concepts: study.tracks.flatMap((track) => trackKnowledge(lessonsOf(study, track.id))) };
  });

  const latestOf = (operations: StudyOperation[], trackId: string) =>
    operations.filter((operation) => operation.track_id === trackId).at(-1);

  // One generation per track at a time. The same key names the same job: a
  // start repeated after a lost answer gets that job back, running or done.
  app.post<{ Params: TrackParams }>('/tracks/by-id/:track/lesson-generation', async (request, reply) => {
    const track = activeTrackOf(request, reply);
    if (!track) return reply;
    const checked = checkGenerationStart(request.body);
    if (!checked.ok) return invalid(reply, checked.detail);
    const key = checked.value;
    const study = studyOf(request);
    const now = app.clock.now();
    const repeated = study.operations.find((operation) => operation.idempotency_key === key);
    if (repeated && repeated.track_id !== track.id) return reply.code(409).send({ detail: KEY_OF_OTHER_TRACK });
    if (repeated) return operationView(repeated, now);
    const running = study.operations.find((operation) => operation.track_id === track.id && isActive(operation));
    if (running) {
      return reply.code(409).send({ detail: { message: GENERATION_RUNNING, operation_id: running.operation_id } });
    }
    const failure = engine.takeFailure('generation');
    const operation: StudyOperation = {
      operation_id: `op-${shortId()}`,
      kind: 'GENERATE_LESSON',
      track_id: track.id,
      idempotency_key: key,
      created_at: now.toISOString(),
      finishes_at: new Date(now.getTime() + engine.generationSeconds * 1000).toISOString(),
      failure: failure && { code: 'GENERATION_FAILED', message: failure.message },
      finished: false,
      lesson_id: null,
    };
    study.operations.push(operation);
    publish(request, 'LESSON_GENERATION_STARTED', { track_id: track.id, operation_id: operation.operation_id });
    return reply.code(202).send(operationView(operation, now));
  });

  app.get<{ Params: TrackParams }>('/tracks/by-id/:track/lesson-generation', async (request, reply) => {
    const track = trackOf(request, reply);
    if (!track) return reply;
    const latest = latestOf(studyOf(request).operations, track.id);
    return reply.send(latest ? operationView(latest, app.clock.now()) : null);
  });

  app.get<{ Params: { operation: string } }>('/operations/:operation', async (request, reply) => {
    const operation = studyOf(request).operations.find((held) => held.operation_id === request.params.operation);
    if (!operation) return reply.code(404).send({ detail: OPERATION_NOT_FOUND });
    return operationView(operation, app.clock.now());
  });

  // A failed generation starts over as the same operation; anything else cannot be resumed.
  app.post<{ Params: { operation: string } }>('/operations/:operation/resume', async (request, reply) => {
    const study = studyOf(request);
    const operation = study.operations.find((held) => held.operation_id === request.params.operation);
    if (!operation) return reply.code(404).send({ detail: OPERATION_NOT_FOUND });
    if (!operation.finished || !operation.failure) return reply.code(409).send({ detail: ONLY_FAILED_RESUME });
    const track = study.tracks.find((held) => held.id === operation.track_id);
    if (!track || track.status !== 'ACTIVE') return reply.code(410).send({ detail: TRACK_ABANDONED });
    const now = app.clock.now();
    const failure = engine.takeFailure('generation');
    operation.created_at = now.toISOString();
    operation.finishes_at = new Date(now.getTime() + engine.generationSeconds * 1000).toISOString();
    operation.failure = failure && { code: 'GENERATION_FAILED', message: failure.message };
    operation.finished = false;
    publish(request, 'LESSON_GENERATION_RESUMED', { track_id: track.id, operation_id: operation.operation_id });
    return operationView(operation, now);
  });

  // Narration

  type LessonParams = { lesson: string };
  function lessonOf(request: FastifyRequest<{ Params: LessonParams }>, reply: FastifyReply): StudyLesson | undefined {
    const lesson = studyOf(request).lessons.find((held) => held.id === request.params.lesson);
    if (!lesson) reply.code(404).send({ detail: LESSON_NOT_FOUND });
    return lesson;
  }
  const narrationOf = (request: FastifyRequest, lessonId: string) =>
    studyOf(request)
      .narrations.filter((held) => held.lesson_id === lessonId)
      .at(-1);

  app.get<{ Params: LessonParams }>('/lessons/:lesson/narration', async (request, reply) => {
    const lesson = lessonOf(request, reply);
    if (!lesson) return reply;
    return narrationView(narrationOf(request, lesson.id), app.clock.now(), engine.narrationEnabled);
  });

  // Preparing while one is under way (or ready) gives that one; after an error, a new one.
  app.post<{ Params: LessonParams }>('/lessons/:lesson/narration', async (request, reply) => {
    const lesson = lessonOf(request, reply);
    if (!lesson) return reply;
    if (!engine.narrationEnabled) return reply.code(409).send({ detail: NO_VOICE });
    const now = app.clock.now();
    const held = narrationOf(request, lesson.id);
    if (held && (isPreparing(held, now) || !held.failure)) return narrationView(held, now, true);
    const failure = engine.takeFailure('narration');
    const narration: StudyNarration = {
      operation_id: `nar-${shortId()}`,
      lesson_id: lesson.id,
      created_at: now.toISOString(),
      ready_at: new Date(now.getTime() + engine.narrationSeconds * 1000).toISOString(),
      chapters: narrationScript(lesson),
      failure: failure && { message: failure.message },
    };
    studyOf(request).narrations.push(narration);
    publish(request, 'NARRATION_STARTED', { lesson_id: lesson.id, operation_id: narration.operation_id });
    return reply.code(202).send(narrationView(narration, now, true));
  });

  app.get<{ Params: LessonParams & { operation: string; part: string } }>(
    '/lessons/:lesson/narration/:operation/audio/:part',
    async (request, reply) => {
      const lesson = lessonOf(request, reply);
      if (!lesson) return reply;
      const now = app.clock.now();
      const narration = studyOf(request).narrations.find(
        (held) => held.operation_id === request.params.operation && held.lesson_id === lesson.id,
      );
      if (!narration || narration.failure || isPreparing(narration, now)) {
        return reply.code(404).send({ detail: NARRATION_NOT_FOUND });
      }
      const part = Number(request.params.part);
      const chapter = Number.isInteger(part) ? narration.chapters[part] : undefined;
      if (!chapter) return reply.code(404).send({ detail: PART_NOT_FOUND });
      let wav: Buffer;
      try {
        wav = await audio.audioOf(narration.operation_id, part, chapter.text);
      } catch (error) {
        app.log.warn(error);
        return reply.code(503).send({ detail: SYNTHESIS_FAILED });
      }
      return reply.header('cache-control', 'private, max-age=3600').type('audio/wav').send(wav);
    },
  );

  // Review

  app.get('/review/stats', async (request) => reviewStats(studyOf(request), app.clock.now()));
};
