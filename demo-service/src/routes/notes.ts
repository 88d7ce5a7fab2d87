import { randomUUID } from 'node:crypto';
import type { FastifyPluginAsync, FastifyReply, FastifyRequest } from 'fastify';
import {
  applyNoteChange,
  byLatestEdit,
  checkNoteFields,
  matchesFilter,
  newNote,
  NOTE_CATEGORIES,
  NOTE_NOT_FOUND,
  tagCounts,
  type NoteFilter,
} from '../notes.ts';
import type { Store } from '../state.ts';

export interface NoteRoutesOptions {
  store: Store;
}

type NoteParams = { id: string };
type NoteQuery = { q?: string; tag?: string; category?: string; pinned?: string };

/**
 * /notes: the signed-in user's notes, newest edit first, with search and
 * filters, the tag counts and the categories. Every write that changes a note
 * publishes a NOTE event, so open pages (Notas, Progresso) reload.
 */
export const noteRoutes: FastifyPluginAsync<NoteRoutesOptions> = async (app, { store }) => {
  app.addHook('onRequest', app.requireUser);

  const notesOf = (request: FastifyRequest) => store.dataOf(request.user!.user_id).notes;
  const findNote = (request: FastifyRequest<{ Params: NoteParams }>) =>
    notesOf(request).find((note) => note.id === request.params.id);
  const notFound = (reply: FastifyReply) => reply.code(404).send({ detail: NOTE_NOT_FOUND });
  const publish = (request: FastifyRequest, event: string, metadata: Record<string, unknown>) =>
    app.events.publish(request.user!.user_id, 'NOTE', event, metadata);

  app.get<{ Querystring: NoteQuery }>('/', async (request, reply) => {
    const { q, tag, category, pinned } = request.query;
    if (category !== undefined && !(NOTE_CATEGORIES as readonly string[]).includes(category)) {
      return reply.code(422).send({ detail: `Categoria inválida: ${category}.` });
    }
    if (pinned !== undefined && pinned !== 'true' && pinned !== 'false') {
      return reply.code(422).send({ detail: 'O filtro pinned deve ser true ou false.' });
    }
    const filter: NoteFilter = { q, tag, category, pinned: pinned === undefined ? undefined : pinned === 'true' };
    return notesOf(request)
      .filter((note) => matchesFilter(note, filter))
      .sort(byLatestEdit);
  });

  app.get('/tags', async (request) => ({ tags: tagCounts(notesOf(request)) }));

  app.get('/categories', async () => ({ categories: [...NOTE_CATEGORIES] }));

  app.get<{ Params: NoteParams }>('/:id', async (request, reply) => findNote(request) ?? notFound(reply));

  app.post('/', async (request, reply) => {
    const checked = checkNoteFields(request.body, true);
    if (!checked.ok) return reply.code(422).send({ detail: checked.detail });
    const note = newNote(`note-${randomUUID().slice(0, 8)}`, checked.value, app.clock.now());
    notesOf(request).push(note);
    publish(request, 'CREATED', { note_id: note.id });
    return reply.code(201).send(note);
  });

  app.put<{ Params: NoteParams }>('/:id', async (request, reply) => {
    const checked = checkNoteFields(request.body, false);
    if (!checked.ok) return reply.code(422).send({ detail: checked.detail });
    const note = findNote(request);
    if (!note) return notFound(reply);
    const changed = applyNoteChange(note, checked.value, app.clock.now());
    if (changed.length > 0) publish(request, 'UPDATED', { note_id: note.id, fields: changed });
    return note;
  });

  app.delete<{ Params: NoteParams }>('/:id', async (request, reply) => {
    const notes = notesOf(request);
    const index = notes.findIndex((note) => note.id === request.params.id);
    if (index < 0) return notFound(reply);
    notes.splice(index, 1);
    publish(request, 'DELETED', { note_id: request.params.id });
    return reply.code(204).send();
  });
};
