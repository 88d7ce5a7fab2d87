import type { FastifyPluginAsync } from 'fastify';
import type { ChatFaultsHolder } from '../chat-faults.ts';

export interface BrightspaceRoutesOptions {
  faults: ChatFaultsHolder;
}

/** The platform user every accepted session belongs to on the demo. */
export const BRIGHTSPACE_USER = 'Aluno Demo';
export const BAD_COOKIE = 'Cookie inválido: envie d2lSessionVal com um valor.';

/** The value of cookie `name` in a Cookie header value, or null. */
export function cookieValue(header: string, name: string): string | null {
  for (const part of header.split(';')) {
    const at = part.indexOf('=');
    if (at < 0) continue;
    if (part.slice(0, at).trim() === name) return part.slice(at + 1).trim();
  }
  return null;
}

/**
 * /brightspace: the learning platform session the assistant may read with.
 * The demo only keeps a flag per account (the cookie itself is never stored,
 * echoed or logged) and answers with a fixed platform user.
 */
export const brightspaceRoutes: FastifyPluginAsync<BrightspaceRoutesOptions> = async (app, { faults }) => {
  app.addHook('onRequest', app.requireUser);
  const connected = new Set<string>();
  app.addHook('onClose', async () => connected.clear());
  faults.onClear.push(() => connected.clear());

  app.get('/status', async (request) => {
    const valid = connected.has(request.user!.user_id);
    return { configured: true, valid, user: valid ? BRIGHTSPACE_USER : null };
  });

  app.post<{ Body: { cookie?: unknown } }>('/session', async (request, reply) => {
    const cookie = typeof request.body?.cookie === 'string' ? request.body.cookie : '';
    const value = cookieValue(cookie, 'd2lSessionVal');
    if (!value) return reply.code(422).send({ detail: BAD_COOKIE });
    if (faults.brightspaceRejection !== null) {
      return reply.code(400).send({ detail: faults.brightspaceRejection });
    }
    connected.add(request.user!.user_id);
    return { user: BRIGHTSPACE_USER };
  });

  app.delete('/session', async (request, reply) => {
    connected.delete(request.user!.user_id);
    return reply.code(204).send();
  });
};
