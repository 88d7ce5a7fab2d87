import cors from "@fastify/cors";
import Fastify, { type FastifyError, type FastifyInstance } from "fastify";
import { installAuthGuard } from "./auth-guard.ts";
import { corsOptions } from "./cors.ts";
import { Faults } from "./faults.ts";
import { authRoutes } from "./routes/auth.ts";
import { installFaultHooks, TEST_PREFIX, testControls } from "./routes/test-controls.ts";
import { Store } from "./state.ts";

export const API_PREFIX = "/api/v1";

export interface AppOptions {
  /** Adds the /__test controls and the fault hooks. */
  testMode?: boolean;
  logger?: boolean;
}

export async function buildApp(options: AppOptions = {}): Promise<FastifyInstance> {
  const app = Fastify({
    logger: options.logger ?? false,
    // Unknown fields are an error, not silently dropped.
    ajv: { customOptions: { removeAdditional: false } },
  });
  const store = new Store();

  // Set before any route module so that every module inherits them. Errors
  // carry a `detail` text, which the client shows as the message.
  app.setNotFoundHandler((_request, reply) => reply.code(404).send({ detail: "Rota não encontrada." }));
  app.setErrorHandler((error: FastifyError, _request, reply) => {
    if (error.validation) return reply.code(422).send({ detail: `Requisição inválida: ${error.message}` });
    const status = error.statusCode && error.statusCode >= 400 ? error.statusCode : 500;
    if (status >= 500) app.log.error(error);
    return reply.code(status).send({ detail: status >= 500 ? "Erro interno do servidor." : error.message });
  });

  // CORS first: its headers must be on every answer, injected failures included.
  await app.register(cors, corsOptions);

  if (options.testMode) {
    const faults = new Faults();
    installFaultHooks(app, faults);
    await app.register(testControls, { prefix: TEST_PREFIX, store, faults });
  }

  // Before the route modules, so that each of them can guard its endpoints with app.requireUser.
  installAuthGuard(app, store);

  // One module per route group, each under its own prefix.
  await app.register(authRoutes, { prefix: `${API_PREFIX}/auth`, store });

  return app;
}
