import { setTimeout as sleep } from 'node:timers/promises';
import type { FastifyPluginAsync, FastifyReply, FastifyRequest } from 'fastify';
import { DEFAULT_EVENT_DELAY_MS, type ChatFaultsHolder } from '../chat-faults.ts';
import { lengthened, scriptRun, type RunEvent } from '../chat-script.ts';
import type { Store } from '../state.ts';
import { speechFor } from '../wav.ts';

export interface ChatRoutesOptions {
  store: Store;
  faults: ChatFaultsHolder;
}

/** The longest text read aloud at once. */
export const MAX_SPEECH_CHARS = 8000;
export const EMPTY_MESSAGE = 'Envie uma mensagem do usuário com texto.';
export const EMPTY_SPEECH = 'Envie um texto para ler.';

const runInput = {
  type: 'object',
  required: ['threadId', 'runId', 'messages'],
  properties: {
    threadId: { type: 'string', minLength: 1, maxLength: 200 },
    runId: { type: 'string', minLength: 1, maxLength: 200 },
    state: {},
    messages: {
      type: 'array',
      minItems: 1,
      maxItems: 200,
      items: {
        type: 'object',
        required: ['role', 'content'],
        properties: {
          id: { type: 'string' },
          role: { type: 'string' },
          content: { type: 'string', maxLength: 100_000 },
        },
      },
    },
    tools: { type: 'array' },
    context: { type: 'array' },
    forwardedProps: {},
  },
} as const;

interface RunBody {
  threadId: string;
  runId: string;
  messages: { role: string; content: string }[];
}

/** One server-sent event frame with `line` as its line end. */
const frameOf = (event: RunEvent | string, line: string) =>
  `data: ${typeof event === 'string' ? event : JSON.stringify(event)}${line}${line}`;

/** `text` in two chunks cut inside its first multi-byte character (one chunk when it has none). */
function splitInsideCharacter(text: string): Buffer[] {
  const bytes = Buffer.from(text, 'utf8');
  const at = bytes.findIndex((byte) => byte >= 0xc0);
  return at < 0 ? [bytes] : [bytes.subarray(0, at + 1), bytes.subarray(at + 1)];
}

/**
 * /chat: the assistant. A Run is a POST answered with AG-UI events as
 * server-sent events, scripted from the newest user message over the account's
 * real data (see chat-script.ts); ?mestre=1 runs the tutor. Besides it: a
 * title for a conversation, the assistant's status and speech (WAV).
 */
export const chatRoutes: FastifyPluginAsync<ChatRoutesOptions> = async (app, { store, faults }) => {
  app.addHook('onRequest', app.requireUser);

  app.post<{ Body: RunBody; Querystring: { mestre?: string } }>(
    '/agui',
    { schema: { body: runInput } },
    async (request: FastifyRequest<{ Body: RunBody; Querystring: { mestre?: string } }>, reply: FastifyReply) => {
      const userId = request.user!.user_id;
      const last = [...request.body.messages].reverse().find((message) => message.role === 'user');
      if (!last || last.content.trim() === '') return reply.code(422).send({ detail: EMPTY_MESSAGE });
      const fault = { ...faults.current };
      if (fault.refuse) return reply.code(fault.refuse.status).send({ detail: fault.refuse.detail });

      reply.hijack();
      const raw = reply.raw;
      const headers: Record<string, string | number | string[]> = {};
      for (const [name, value] of Object.entries(reply.getHeaders())) if (value !== undefined) headers[name] = value;
      raw.writeHead(200, {
        ...headers,
        'Content-Type': 'text/event-stream; charset=utf-8',
        'Cache-Control': 'no-cache',
        Connection: 'keep-alive',
      });
      let closed = false;
      raw.on('close', () => (closed = true));
      const line = fault.crlf ? '\r\n' : '\n';
      const delayMs = fault.delayMs ?? DEFAULT_EVENT_DELAY_MS;
      const write = (event: RunEvent | string) => {
        const frame = frameOf(event, line);
        if (fault.splitChar) for (const chunk of splitInsideCharacter(frame)) raw.write(chunk);
        else raw.write(frame);
      };

      const scripted = scriptRun(last.content, {
        data: store.dataOf(userId),
        now: app.clock.now(),
        threadId: request.body.threadId,
        runId: request.body.runId,
        mestre: request.query.mestre === '1',
        publish: (type, event, metadata) => app.events.publish(userId, type, event, metadata),
      });
      const script = fault.longReplyTokens ? lengthened(scripted, fault.longReplyTokens) : scripted;
      if (fault.startDelayMs) await sleep(fault.startDelayMs);
      let sent = 0;
      let malformedSent = false;
      for (const event of script) {
        if (closed) return;
        if (fault.cutAfter !== undefined && sent >= fault.cutAfter) return raw.end();
        if (fault.dropAfter !== undefined && sent >= fault.dropAfter) return raw.destroy();
        if (event.type === 'RUN_FINISHED' && fault.noFinish) break;
        if (fault.malformed && !malformedSent && event.type === 'TEXT_MESSAGE_CONTENT') {
          write('{"type": "TEXT_MESSAGE_CONTENT", "delta": ');
          malformedSent = true;
        }
        write(event);
        sent += 1;
        if (event.type === 'RUN_STARTED' && fault.runError) {
          const { message, status } = fault.runError;
          write({ type: 'RUN_ERROR', ...(message === undefined ? {} : { message }), ...(status ? { status } : {}) });
          return raw.end();
        }
        if (delayMs > 0 && event.type !== 'RUN_FINISHED') await sleep(delayMs);
      }
      if (fault.holdOpen) {
        // Open until the client lets go (or the service closes).
        await new Promise<void>((resolve) => raw.on('close', () => resolve()));
        return;
      }
      raw.end();
    },
  );

  app.post<{ Body: { user_text?: string; assistant_text?: string } }>('/title', async (request) => {
    const text = (request.body?.user_text ?? '').replace(/\s+/g, ' ').trim();
    const title = text === '' ? 'Conversa' : text.length > 40 ? `${text.slice(0, 39)}…` : text;
    return { title: title.charAt(0).toUpperCase() + title.slice(1) };
  });

  app.get('/status', async () => ({ online: true }));
  app.get('/tts/status', async () => ({ enabled: true }));

  app.post<{ Body: { text?: unknown } }>('/tts', async (request, reply) => {
    const text = typeof request.body?.text === 'string' ? request.body.text.trim() : '';
    if (text === '') return reply.code(422).send({ detail: EMPTY_SPEECH });
    return reply.type('audio/wav').send(speechFor(text.slice(0, MAX_SPEECH_CHARS)));
  });
};
