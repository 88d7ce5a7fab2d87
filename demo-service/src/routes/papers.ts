import multipart from '@fastify/multipart';
import { readFile } from 'node:fs/promises';
import type { FastifyPluginAsync, FastifyReply, FastifyRequest } from 'fastify';
import { ARXIV_TABLE, arxivIdentifier, DEMO_ARTICLES } from '../demo-papers.ts';
import { UnreadablePdf } from '../paper-extraction.ts';
import { articlePdf } from '../paper-pdf.ts';
import {
  ANNOTATIONS_MAX_CHARS,
  ANNOTATIONS_TOO_LARGE,
  checkAnnotations,
  levelOf,
  NO_PDF,
  PAGE_NOT_FOUND,
  PAPER_NOT_FOUND,
  type PaperLibrary,
  slimPaper,
  UNREADABLE_PDF,
  UPLOAD_MAX_BYTES,
  UPLOAD_TOO_LARGE,
  type ImportRequest,
  type StoredPaper,
} from '../papers.ts';
import type { Store } from '../state.ts';

export interface PaperRoutesOptions {
  store: Store;
  library: PaperLibrary;
}

export const NO_PAPER_FILE = 'Envie o PDF no campo "file" de um formulário multipart.';
export const ARXIV_UNKNOWN = 'Artigo do arXiv não encontrado. Confira o identificador.';
export const ARXIV_MISSING = 'Informe o identificador ou o link do arXiv.';

type IdParams = { id: string };
const UPLOAD_FIELDS = new Set(['title', 'level', 'force_new']);

/**
 * The paper library: list (slim), detail, import by upload or arXiv id, page
 * images, the raw PDF, annotations, regeneration and deletion. Every write
 * publishes a "PAPER" event.
 */
export const paperRoutes: FastifyPluginAsync<PaperRoutesOptions> = async (app, { store, library }) => {
  await app.register(multipart, {
    limits: { fields: 5, fieldSize: 4096, parts: 6, files: 1, fileSize: UPLOAD_MAX_BYTES, headerPairs: 20 },
  });
  app.addHook('onRequest', app.requireUser);

  const userOf = (request: FastifyRequest) => request.user!.user_id;
  const dataOf = (request: FastifyRequest) => store.dataOf(userOf(request)).papers;
  const publish = (request: FastifyRequest, event: string, metadata: Record<string, unknown>) =>
    app.events.publish(userOf(request), 'PAPER', event, metadata);
  app.addHook('preHandler', async (request) => library.ensureSeeded(dataOf(request), app.clock.now()));

  const find = (request: FastifyRequest<{ Params: IdParams }>) =>
    dataOf(request).papers.find((stored) => stored.review.id === request.params.id);
  const notFound = (reply: FastifyReply) => reply.code(404).send({ detail: PAPER_NOT_FOUND });

  /** Imports and files the paper; with force_new false the same bytes answer the paper made before. */
  async function importPaper(request: FastifyRequest, reply: FastifyReply, fields: ImportRequest, forceNew: boolean) {
    const data = dataOf(request);
    if (library.failures.import !== null) {
      const detail = library.failures.import;
      library.failures.import = null;
      return reply.code(422).send({ detail });
    }
    let stored: StoredPaper;
    try {
      stored = await library.importPdf(fields, app.clock.now());
    } catch (error) {
      if (error instanceof UnreadablePdf) return reply.code(422).send({ detail: UNREADABLE_PDF });
      throw error;
    }
    const same = forceNew
      ? undefined
      : data.papers.find((other) => other.sha256 !== null && other.sha256 === stored.sha256);
    if (same) {
      await library.forget(stored);
      return reply.code(200).send(same.review);
    }
    data.papers.unshift(stored);
    publish(request, 'IMPORTED', { paper_id: stored.review.id, title: stored.review.title });
    return reply.code(201).send(stored.review);
  }

  app.get('/', async (request) => dataOf(request).papers.map((stored) => slimPaper(stored.review)));

  app.get<{ Params: IdParams }>('/:id', async (request, reply) => find(request)?.review ?? notFound(reply));

  const { RequestFileTooLargeError, FieldsLimitError, PartsLimitError, FilesLimitError } = app.multipartErrors;

  app.post('/upload', async (request, reply) => {
    if (!request.isMultipart()) return reply.code(415).send({ detail: NO_PAPER_FILE });
    const fields: Record<string, string> = {};
    let file: { name: string; bytes: Buffer } | undefined;
    try {
      for await (const part of request.parts()) {
        if (part.type === 'file') {
          if (part.fieldname !== 'file') return reply.code(422).send({ detail: NO_PAPER_FILE });
          file = { name: part.filename, bytes: await part.toBuffer() };
        } else if (UPLOAD_FIELDS.has(part.fieldname)) fields[part.fieldname] = String(part.value);
      }
    } catch (error) {
      if (error instanceof RequestFileTooLargeError) return reply.code(413).send({ detail: UPLOAD_TOO_LARGE });
      if (error instanceof FieldsLimitError || error instanceof PartsLimitError || error instanceof FilesLimitError) {
        return reply.code(422).send({ detail: NO_PAPER_FILE });
      }
      throw error;
    }
    if (!file || file.bytes.length === 0) return reply.code(422).send({ detail: NO_PAPER_FILE });
    if (!file.bytes.subarray(0, 1024).includes('%PDF-')) return reply.code(422).send({ detail: UNREADABLE_PDF });
    return importPaper(
      request,
      reply,
      {
        bytes: file.bytes,
        filename: file.name,
        title: fields.title,
        level: levelOf(fields.level),
        source_kind: 'upload',
      },
      fields.force_new === 'true',
    );
  });

  app.post<{ Body: { arxiv?: unknown; level?: unknown; force_new?: unknown } }>('/arxiv', async (request, reply) => {
    const typed = typeof request.body?.arxiv === 'string' ? request.body.arxiv.trim() : '';
    if (!typed) return reply.code(422).send({ detail: ARXIV_MISSING });
    const id = arxivIdentifier(typed);
    const key = id ? ARXIV_TABLE[id] : undefined;
    if (!id || !key) return reply.code(404).send({ detail: ARXIV_UNKNOWN });
    const article = DEMO_ARTICLES[key];
    return importPaper(
      request,
      reply,
      {
        bytes: articlePdf(article),
        filename: `${id}.pdf`,
        title: article.title,
        level: levelOf(request.body?.level),
        source_kind: 'arxiv',
        arxiv_id: id,
      },
      request.body?.force_new === true,
    );
  });

  app.patch<{ Params: IdParams; Body: Record<string, unknown> }>('/:id', async (request, reply) => {
    const stored = find(request);
    if (!stored) return notFound(reply);
    const { title } = request.body ?? {};
    if (title !== undefined) {
      if (typeof title !== 'string' || !title.trim() || title.length > 300) {
        return reply.code(422).send({ detail: 'Título inválido.' });
      }
      stored.review.title = title.trim();
    }
    publish(request, 'UPDATED', { paper_id: stored.review.id });
    return stored.review;
  });

  app.patch<{ Params: IdParams }>(
    '/:id/annotations',
    { bodyLimit: ANNOTATIONS_MAX_CHARS * 4 },
    async (request, reply) => {
      const stored = find(request);
      if (!stored) return notFound(reply);
      const size = Number(request.headers['content-length'] ?? JSON.stringify(request.body ?? null).length);
      if (size > ANNOTATIONS_MAX_CHARS) return reply.code(413).send({ detail: ANNOTATIONS_TOO_LARGE });
      const checked = checkAnnotations(request.body);
      if (!checked.ok) return reply.code(422).send({ detail: checked.detail });
      stored.review.user_annotations = checked.value;
      publish(request, 'ANNOTATIONS_SAVED', { paper_id: stored.review.id, count: checked.value.length });
      return { saved: checked.value.length };
    },
  );

  app.post<{ Params: IdParams }>('/:id/regenerate', async (request, reply) => {
    const stored = find(request);
    if (!stored) return notFound(reply);
    library.regenerate(stored);
    publish(request, 'REGENERATED', { paper_id: stored.review.id, status: stored.review.status });
    return { status: stored.review.status };
  });

  app.delete<{ Params: IdParams }>('/:id', async (request, reply) => {
    const data = dataOf(request);
    const stored = find(request);
    if (!stored) return notFound(reply);
    data.papers = data.papers.filter((other) => other !== stored);
    await library.forget(stored);
    publish(request, 'DELETED', { paper_id: stored.review.id });
    return reply.code(204).send();
  });

  app.get<{ Params: IdParams & { page: string }; Querystring: { scale?: string } }>(
    '/:id/pages/:page.png',
    async (request, reply) => {
      const stored = find(request);
      if (!stored) return notFound(reply);
      if (!stored.file || !stored.review.has_pdf) return reply.code(404).send({ detail: NO_PDF });
      const page = Number(request.params.page);
      if (!Number.isInteger(page) || page < 1 || page > stored.review.page_count) {
        return reply.code(404).send({ detail: PAGE_NOT_FOUND });
      }
      const asked = Number(request.query.scale ?? 2);
      const scale = Number.isFinite(asked) ? Math.min(3, Math.max(0.5, asked)) : 2;
      const png = await library.pageImage(stored, page, scale);
      return reply.type('image/png').header('cache-control', 'private, max-age=3600').send(png);
    },
  );

  app.get<{ Params: IdParams }>('/:id/pdf', async (request, reply) => {
    const stored = find(request);
    if (!stored) return notFound(reply);
    if (!stored.file || !stored.review.has_pdf) return reply.code(404).send({ detail: NO_PDF });
    const name = stored.review.pdf_filename.replace(/[^\w.-]+/g, '_') || 'paper.pdf';
    return reply
      .type('application/pdf')
      .header('content-disposition', `attachment; filename="${name}"`)
      .send(await readFile(stored.file));
  });
};

export interface PaperTestControlsOptions {
  store: Store;
  library: PaperLibrary;
}

/** Test controls of the paper library: failures of the next import or lecture, a synthetic long paper, a long library. */
export const paperTestControls: FastifyPluginAsync<PaperTestControlsOptions> = async (app, { store, library }) => {
  app.post<{ Body: { message?: string } }>('/fail-import', async (request) => {
    library.failures.import = request.body?.message ?? 'A extração do PDF falhou.';
    return { ok: true };
  });
  app.post<{ Body: { message?: string } }>('/fail-lecture', async (request) => {
    library.failures.lecture = request.body?.message ?? 'O gerador da aula não respondeu a tempo.';
    return { ok: true };
  });
  app.post<{ Body: { user_id: string; pages?: number } }>('/large', async (request, reply) => {
    const data = store.dataOf(request.body.user_id).papers;
    await library.ensureSeeded(data, app.clock.now());
    const stored = await library.largePaper(Math.min(2000, Math.max(1, request.body.pages ?? 500)), app.clock.now());
    data.papers.unshift(stored);
    return reply.code(201).send({ id: stored.review.id });
  });
  // Copies of the account's first paper, for timing a long library; they share its file.
  app.post<{ Body: { user_id: string; count?: number } }>('/copies', async (request, reply) => {
    const data = store.dataOf(request.body.user_id).papers;
    await library.ensureSeeded(data, app.clock.now());
    const [first] = data.papers;
    if (!first) return reply.code(404).send({ detail: 'Nenhum artigo para copiar.' });
    const count = Math.min(1000, Math.max(1, request.body.count ?? 200));
    for (let i = 1; i <= count; i++) {
      const review = {
        ...structuredClone(first.review),
        id: `${first.review.id}-copia-${i}`,
        title: `${first.review.title} (cópia ${i})`,
      };
      data.papers.push({ ...first, review, shared: true });
    }
    return reply.code(201).send({ count: data.papers.length });
  });
};
