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
export const ONLY_AUDIO = 'Envie só a gravação, no campo "audio", sem outros campos.';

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
  // Multipart bodies are accepted here only, and hold one recording: no text
  // field is kept (busboy would otherwise buffer up to 1 MiB for each one,
  // without a count limit, while looking for the file).
  await app.register(multipart, {
    limits: { fields: 0, fieldSize: 1024, parts: 2, files: 1, fileSize: VOICE_MAX_BYTES, headerPairs: 20 },
  });
  app.addHook('onRequest', app.requireUser);

  const { FieldsLimitError, PartsLimitError, FilesLimitError, RequestFileTooLargeError } = app.multipartErrors;
  /** Why a form that is more than one recording is refused, or null. */
  const limitDetail = (error: unknown) => {
    if (error instanceof RequestFileTooLargeError) return TOO_LARGE;
    if (error instanceof FieldsLimitError || error instanceof PartsLimitError || error instanceof FilesLimitError) {
      return ONLY_AUDIO;
    }
    return null;
  };

  app.post('/transcribe', async (request, reply) => {
    if (!request.isMultipart()) return reply.code(415).send({ detail: NO_AUDIO });
    // The form is read to its end, so a part after the recording is refused
    // too; a limit met before it is refused at once.
    let recording: { mimetype: string; bytes: Buffer } | undefined;
    try {
      for await (const part of request.parts()) {
        if (part.type !== 'file' || part.fieldname !== 'audio') return reply.code(422).send({ detail: NO_AUDIO });
        recording = { mimetype: part.mimetype, bytes: await part.toBuffer() };
      }
    } catch (error) {
      const detail = limitDetail(error);
      if (detail) return reply.code(413).send({ detail });
      throw error;
    }
    if (!recording) return reply.code(422).send({ detail: NO_AUDIO });

    const { bytes } = recording;
    const looksRight = CONTAINERS[baseType(recording.mimetype)];
    if (!looksRight) return reply.code(415).send({ detail: UNSUPPORTED_TYPE });
    if (bytes.length === 0) return reply.code(422).send({ detail: EMPTY_AUDIO });
    if (!looksRight(bytes)) return reply.code(422).send({ detail: NOT_AUDIO });

    const answer = answers.take();
    if ('status' in answer) return reply.code(answer.status).send({ detail: answer.detail });
    return { text: answer.text };
  });
};
