import type { FastifyInstance, FastifyReply, FastifyRequest } from 'fastify';
import type { Account, Store } from './state.ts';

export const SESSION_EXPIRED = 'Sessão expirada. Entre novamente.';
export const OTHER_ACCOUNT = 'Estes dados pertencem a outra conta.';
export const ACCOUNT_SUSPENDED = 'Esta conta está suspensa. Fale com o suporte.';

declare module 'fastify' {
  interface FastifyInstance {
    /**
     * Route guard for every endpoint that needs a signed-in user: answers 401
     * without a valid bearer token, else sets `request.user`. Use it as
     * `{ onRequest: app.requireUser }` or as a hook of a whole route group.
     */
    requireUser(request: FastifyRequest, reply: FastifyReply): Promise<FastifyReply | undefined>;
  }
  interface FastifyRequest {
    /** The signed-in account, once `requireUser` let the request through. */
    user: Account | null;
  }
}

/** The token of an "Authorization: Bearer <token>" header, or undefined. */
export function bearerToken(header: string | undefined): string | undefined {
  const match = /^Bearer[ \t]+([^\s]+)[ \t]*$/i.exec(header ?? '');
  return match?.[1];
}

/** Decorates the root instance, so every route module registered after it can use the guard. */
export function installAuthGuard(app: FastifyInstance, store: Store): void {
  app.decorateRequest('user', null);
  app.decorate('requireUser', async function requireUser(request: FastifyRequest, reply: FastifyReply) {
    const token = bearerToken(request.headers.authorization);
    const account = token === undefined ? undefined : store.accountForToken(token);
    // Returning the reply tells Fastify the answer is sent and the route must not run.
    if (!account) return reply.code(401).header('www-authenticate', 'Bearer').send({ detail: SESSION_EXPIRED });
    // An operator's suspension takes effect on the account's very next request.
    if (store.state.console.suspended.has(account.user_id)) {
      return reply.code(403).send({ detail: ACCOUNT_SUSPENDED });
    }
    request.user = account;
    return undefined;
  });
}

/**
 * Hook for route groups whose paths may name a user (`/:user`): after
 * `requireUser`, a path naming another account than the signed-in one answers 403.
 */
export async function requireOwnAccount(
  request: FastifyRequest,
  reply: FastifyReply,
): Promise<FastifyReply | undefined> {
  const { user } = request.params as { user?: string };
  if (user !== undefined && user !== request.user?.user_id) return reply.code(403).send({ detail: OTHER_ACCOUNT });
  return undefined;
}
