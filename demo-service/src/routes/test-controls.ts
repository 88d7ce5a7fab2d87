import type { FastifyInstance, FastifyPluginAsync } from "fastify";
import type { Faults, FailureRule, LatencyRule } from "../faults.ts";
import type { PublicConfig, Store } from "../state.ts";

export const TEST_PREFIX = "/__test";

export interface TestControlsOptions {
  store: Store;
  faults: Faults;
}

const METHODS = ["GET", "HEAD", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"];

const ruleTarget = {
  method: { type: "string", enum: [...METHODS, ...METHODS.map((m) => m.toLowerCase())] },
  path: { type: "string", pattern: "^/" },
  times: { type: "integer", minimum: 1 },
} as const;

/** Applies injected delays and failures before any route runs. */
export function installFaultHooks(app: FastifyInstance, faults: Faults): void {
  app.addHook("onRequest", async (request, reply) => {
    const path = request.url.split("?", 1)[0] ?? request.url;
    if (path.startsWith(`${TEST_PREFIX}/`)) return;
    const delay = faults.takeLatency(request.method, path);
    if (delay > 0) await new Promise((resolve) => setTimeout(resolve, delay));
    const failure = faults.takeFailure(request.method, path);
    if (failure) return reply.code(failure.status).send(failure.body);
  });
}

/** Controls for end-to-end tests; registered only when the service runs with --test. */
export const testControls: FastifyPluginAsync<TestControlsOptions> = async (app, { store, faults }) => {
  app.post("/reset", async (_request, reply) => {
    store.reset();
    faults.clear();
    return reply.code(204).send();
  });

  app.post<{ Body: Partial<PublicConfig> }>(
    "/config",
    {
      schema: {
        body: {
          type: "object",
          additionalProperties: false,
          properties: { signup_enabled: { type: "boolean" } },
        },
      },
    },
    async (request) => {
      Object.assign(store.state.config, request.body);
      return store.state.config;
    },
  );

  app.post<{ Body: FailureRule }>(
    "/fail",
    {
      schema: {
        body: {
          type: "object",
          additionalProperties: false,
          required: ["path", "status"],
          properties: { ...ruleTarget, status: { type: "integer", minimum: 200, maximum: 599 }, body: {} },
        },
      },
    },
    async (request, reply) => {
      faults.addFailure(request.body);
      return reply.code(204).send();
    },
  );

  app.post<{ Body: LatencyRule }>(
    "/latency",
    {
      schema: {
        body: {
          type: "object",
          additionalProperties: false,
          required: ["path", "ms"],
          properties: { ...ruleTarget, ms: { type: "integer", minimum: 0, maximum: 120000 } },
        },
      },
    },
    async (request, reply) => {
      faults.addLatency(request.body);
      return reply.code(204).send();
    },
  );
};
