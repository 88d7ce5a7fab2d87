import multipart from '@fastify/multipart';
import type { FastifyPluginAsync } from 'fastify';
import type { VoiceAnswers } from '../voice-answers.ts';

export interface VoiceRoutesOptions {
  answers: VoiceAnswers;
}

/** Above the 12 MiB a dictation sends at most, with room for its last slice. */
export const VOICE_MAX_BYTES = 16 * 1024 * 1024;

export const NO_AUDIO = 'Envie a gravação no campo "audio" de um formulário multipart.';
export const UNSUPPORTED_TYPE = 'Formato de áudio não aceito: envie MP4, WebM ou Ogg.';
export const EMPTY_AUDIO = 'A gravação está vazia.';
export const NOT_AUDIO = 'O arquivo enviado não é um áudio no formato indicado.';
export const TOO_LARGE = 'A gravação passa de 16 MiB.';

/** Each accepted container and how its first bytes look. */
const CONTAINERS: Record<string, (bytes: Buffer) => boolean> = {
  'audio/mp4': (bytes) => bytes.toString('latin1', 4, 8) === 'ftyp',
  'audio/webm': (bytes) => bytes.subarray(0, 4).equals(Buffer.from([0x1a, 0x45, 0xdf, 0xa3])),
  'audio/ogg': (bytes) => bytes.toString('latin1', 0, 4) === 'OggS',
};

/** The media type without its parameters ("audio/webm;codecs=opus" → "audio/webm"). */
export function baseType(mimetype: string): string {
  return (mimetype.split(';', 1)[0] ?? '').trim().toLowerCase();
}

/**
 * /voice: transcription of a dictation's recording. The demo checks the upload
 * as the real service would, then answers with its fixed text (or the one a
 * test set).
 */
export const voiceRoutes: FastifyPluginAsync<VoiceRoutesOptions> = async (app, { answers }) => {
  // Multipart bodies are accepted here only.
  await app.register(multipart);
  app.addHook('onRequest', app.requireUser);

  app.post('/transcribe', async (request, reply) => {
    if (!request.isMultipart()) return reply.code(415).send({ detail: NO_AUDIO });
    const file = await request.file({ limits: { fileSize: VOICE_MAX_BYTES, files: 1 } });
    if (!file || file.fieldname !== 'audio') return reply.code(422).send({ detail: NO_AUDIO });

    const looksRight = CONTAINERS[baseType(file.mimetype)];
    let bytes: Buffer;
    try {
      bytes = await file.toBuffer();
    } catch (error) {
      if (error instanceof app.multipartErrors.RequestFileTooLargeError) {
        return reply.code(413).send({ detail: TOO_LARGE });
      }
      throw error;
    }
    if (!looksRight) return reply.code(415).send({ detail: UNSUPPORTED_TYPE });
    if (bytes.length === 0) return reply.code(422).send({ detail: EMPTY_AUDIO });
    if (!looksRight(bytes)) return reply.code(422).send({ detail: NOT_AUDIO });

    const answer = answers.take();
    if ('status' in answer) return reply.code(answer.status).send({ detail: answer.detail });
    return { text: answer.text };
  });
};
