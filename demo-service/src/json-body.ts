import type { FastifyInstance } from 'fastify';

export const INVALID_JSON = 'O corpo da requisição não é um JSON válido.';

/**
 * JSON bodies as the interface sends them: its request helper marks every
 * request as JSON, also a bare `POST /sync` that carries nothing. An empty body
 * therefore means "no body" (undefined) instead of an error; anything else
 * must be valid JSON, or the answer is 400 with a `detail` the user can read.
 * Call it before registering route modules, which inherit it.
 */
export function installJsonBodyParser(app: FastifyInstance): void {
  // Keeps Fastify's own checks: prototype-poisoning keys are refused.
  const parseJson = app.getDefaultJsonParser('error', 'error');
  app.removeContentTypeParser('application/json');
  app.addContentTypeParser('application/json', { parseAs: 'string' }, (request, body: string, done) => {
    if (body.length === 0) return done(null, undefined);
    parseJson(request, body, (error, value) => {
      if (error) done(Object.assign(new Error(INVALID_JSON), { statusCode: 400 }), undefined);
      else done(null, value);
    });
  });
}
