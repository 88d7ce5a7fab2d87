import type { FastifyPluginAsync } from 'fastify';
import type { ChatFaults, ChatFaultsHolder } from '../chat-faults.ts';

export interface ChatTestControlsOptions {
  faults: ChatFaultsHolder;
}

const optionalCount = { type: 'integer', minimum: 0, maximum: 100_000 } as const;
const delay = { type: 'integer', minimum: 0, maximum: 60_000 } as const;

const faultsSchema = {
  type: 'object',
  additionalProperties: false,
  properties: {
    cutAfter: optionalCount,
    dropAfter: optionalCount,
    noFinish: { type: 'boolean' },
    runError: {
      type: 'object',
      additionalProperties: false,
      properties: { message: { type: 'string' }, status: { type: 'integer' } },
    },
    refuse: {
      type: 'object',
      additionalProperties: false,
      required: ['status'],
      properties: { status: { type: 'integer', minimum: 400, maximum: 599 }, detail: {} },
    },
    malformed: { type: 'boolean' },
    crlf: { type: 'boolean' },
    splitChar: { type: 'boolean' },
    delayMs: delay,
    holdOpen: { type: 'boolean' },
    startDelayMs: delay,
    longReplyTokens: optionalCount,
  },
} as const;

/** /__test/chat: how the next Runs misbehave (an empty body clears); /__test/brightspace: refuse sessions. */
export const chatTestControls: FastifyPluginAsync<ChatTestControlsOptions> = async (app, { faults }) => {
  app.post<{ Body: ChatFaults }>('/chat', { schema: { body: faultsSchema } }, async (request, reply) => {
    faults.current = { ...(request.body ?? {}) };
    return reply.code(204).send();
  });
  app.post<{ Body: { reject?: string | null } }>(
    '/brightspace',
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          properties: { reject: { type: ['string', 'null'] } },
        },
      },
    },
    async (request, reply) => {
      faults.brightspaceRejection = request.body?.reject ?? null;
      return reply.code(204).send();
    },
  );
};
