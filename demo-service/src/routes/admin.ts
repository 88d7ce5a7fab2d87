import type { FastifyPluginAsync, FastifyReply, FastifyRequest } from 'fastify';
import {
  audit,
  type ConsoleJob,
  jobView,
  MODELS,
  reasonOf,
  startJob,
  TRACES_PER_PAGE,
  type Trace,
} from '../console.ts';
import { normalizeEmail, type Account, type Store } from '../state.ts';
import { zipFiles } from '../zip.ts';

export interface AdminRoutesOptions {
  store: Store;
}

export const NO_REASON = 'Informe o motivo da ação (de 3 a 1000 caracteres).';
export const CUSTOMER_NOT_FOUND = 'Cliente não encontrado.';
export const WRONG_CONFIRMATION = 'O e-mail digitado não confere com o do cliente.';
const missing = (capability: string) => `Sua conta não tem a permissão ${capability}.`;

type IdParams = { id: string };
type NameParams = { name: string };

const DAY = 86_400_000;

/** /admin: the console. Each route names the capability it needs; every action is audited with its reason. */
export const adminRoutes: FastifyPluginAsync<AdminRoutesOptions> = async (app, { store }) => {
  app.addHook('onRequest', app.requireUser);
  const consoleState = () => store.state.console;
  const now = () => app.clock.now();
  const actor = (request: FastifyRequest) => request.user!.user_id;

  const needs = (capability: string) => async (request: FastifyRequest, reply: FastifyReply) => {
    if (!request.user!.capabilities.includes(capability)) return reply.code(403).send({ detail: missing(capability) });
    return undefined;
  };

  const isCustomer = (account: Account) => account.capabilities.length === 0;
  const statusOf = (account: Account) => (consoleState().suspended.has(account.user_id) ? 'suspended' : 'active');
  const createdAt = (account: Account) =>
    consoleState().customers.get(account.user_id)?.created_at ?? new Date(now().getTime() - 400 * DAY).toISOString();
  const customerOf = (request: FastifyRequest<{ Params: IdParams }>, reply: FastifyReply) => {
    const account = store.accountById(request.params.id);
    if (!account || !isCustomer(account)) {
      void reply.code(404).send({ detail: CUSTOMER_NOT_FOUND });
      return undefined;
    }
    return account;
  };
  const withReason = (request: FastifyRequest, reply: FastifyReply) => {
    const reason = reasonOf(request.body);
    if (reason === null) void reply.code(422).send({ detail: NO_REASON });
    return reason;
  };
  const record = (request: FastifyRequest, action: string, reason: string, subject: string | null) => {
    audit(consoleState(), { action, reason, actor_id: actor(request), subject_id: subject }, now());
    app.events.publish(actor(request), 'ADMIN', action.toUpperCase().replace(/[.:]/g, '_'), { subject_id: subject });
  };
  const pageOf = (value: unknown, fallback: number, max: number) => {
    const number = Number(value);
    return Number.isInteger(number) && number >= 0 ? Math.min(number, max) : fallback;
  };

  app.get('/access', async (request) => ({ capabilities: [...request.user!.capabilities] }));

  // Customers.
  app.get<{ Querystring: { q?: string; offset?: string; limit?: string } }>(
    '/customers',
    { preHandler: needs('customers:read') },
    async (request) => {
      const q = (request.query.q ?? '').trim().toLowerCase();
      const offset = pageOf(request.query.offset, 0, 1_000_000);
      const limit = Math.max(1, pageOf(request.query.limit, 30, 100));
      const matches = [...store.state.accounts.values()]
        .filter(isCustomer)
        .filter((account) => q === '' || account.name.toLowerCase().includes(q) || account.email.includes(q))
        .sort((a, b) => createdAt(b).localeCompare(createdAt(a)) || a.email.localeCompare(b.email));
      return {
        total: matches.length,
        results: matches.slice(offset, offset + limit).map((account) => ({
          user_id: account.user_id,
          name: account.name,
          email: account.email,
          status: statusOf(account),
          created_at: createdAt(account),
        })),
      };
    },
  );

  const detailOf = (account: Account) => {
    const extras = consoleState().customers.get(account.user_id);
    const studyTracks = store.state.data.get(account.user_id)?.study.tracks ?? [];
    return {
      user: { id: account.user_id, name: account.name, email: account.email, status: statusOf(account) },
      tracks: [
        ...studyTracks.map(({ id, title, level, status }) => ({ id, title, level, status })),
        ...(extras?.tracks ?? []),
      ],
      operations: [
        ...(extras?.operations ?? []),
        ...[...consoleState().jobs.values()]
          .filter((job) => job.subject === account.user_id)
          .map((job) => jobView(job)),
      ],
    };
  };

  app.get<{ Params: IdParams }>('/customers/:id', { preHandler: needs('customers:read') }, async (request, reply) => {
    const account = customerOf(request, reply);
    return account ? detailOf(account) : reply;
  });

  app.patch<{ Params: IdParams }>(
    '/customers/:id/status',
    { preHandler: needs('customers:write') },
    async (request, reply) => {
      const account = customerOf(request, reply);
      if (!account) return reply;
      const reason = withReason(request, reply);
      if (reason === null) return reply;
      const status = (request.body as { status?: unknown }).status;
      if (status !== 'active' && status !== 'suspended') {
        return reply.code(422).send({ detail: 'Status inválido: use "active" ou "suspended".' });
      }
      if (status === 'suspended') consoleState().suspended.add(account.user_id);
      else consoleState().suspended.delete(account.user_id);
      record(request, status === 'suspended' ? 'customer.suspend' : 'customer.reactivate', reason, account.user_id);
      return reply.code(204).send();
    },
  );

  app.post<{ Params: IdParams }>(
    '/customers/:id/revoke-sessions',
    { preHandler: needs('customers:write') },
    async (request, reply) => {
      const account = customerOf(request, reply);
      if (!account) return reply;
      const reason = withReason(request, reply);
      if (reason === null) return reply;
      const revoked = store.revokeTokens(account.user_id);
      record(request, 'customer.revoke_sessions', reason, account.user_id);
      return { revoked };
    },
  );

  app.post<{ Params: IdParams }>(
    '/customers/:id/archive',
    { preHandler: needs('customers:write') },
    async (request, reply) => {
      const account = customerOf(request, reply);
      if (!account) return reply;
      const reason = withReason(request, reply);
      if (reason === null) return reply;
      const data = store.state.data.get(account.user_id);
      const archive = {
        exported_at: now().toISOString(),
        ...detailOf(account),
        board: data?.board ?? null,
        game: data?.game.profile ?? null,
        mcp_accesses: store.state.integrations.accesses
          .filter((access) => access.user_id === account.user_id)
          .map(({ token_hash: _hash, ...access }) => access),
      };
      record(request, 'customer.export', reason, account.user_id);
      const zip = zipFiles([{ name: 'cliente.json', data: Buffer.from(JSON.stringify(archive, null, 2), 'utf8') }]);
      return reply
        .type('application/zip')
        .header('content-disposition', `attachment; filename="quorvel-${account.user_id}.zip"`)
        .send(zip);
    },
  );

  app.post<{ Params: IdParams }>(
    '/customers/:id/delete',
    { preHandler: needs('customers:write') },
    async (request, reply) => {
      const account = customerOf(request, reply);
      if (!account) return reply;
      const reason = withReason(request, reply);
      if (reason === null) return reply;
      const typed = (request.body as { confirmation_email?: unknown }).confirmation_email;
      if (typeof typed !== 'string' || normalizeEmail(typed) !== account.email) {
        return reply.code(422).send({ detail: WRONG_CONFIRMATION });
      }
      // Suspended at once; the data goes when the job ends.
      consoleState().suspended.add(account.user_id);
      store.revokeTokens(account.user_id);
      const failure = consoleState().failNextDelete;
      consoleState().failNextDelete = null;
      const job = startJob(
        consoleState(),
        { kind: 'ACCOUNT_DELETE', owner_id: actor(request), subject: account.user_id, failure },
        now(),
      );
      record(request, 'customer.delete', reason, account.user_id);
      return reply.code(202).send(jobView(job));
    },
  );

  // Traces.
  const contentless = (trace: Trace) => ({
    ...trace,
    steps: trace.steps.map(({ input: _input, output: _output, ...step }) => step),
  });

  app.get<{ Querystring: { page?: string; days?: string; name?: string; user_id?: string } }>(
    '/traces',
    { preHandler: needs('traces:read') },
    async (request) => {
      const page = Math.max(1, pageOf(request.query.page, 1, 10_000));
      const days = Math.max(1, pageOf(request.query.days, 7, 365));
      const since = now().getTime() - days * DAY;
      const { name, user_id: userId } = request.query;
      const matches = consoleState().traces.filter(
        (trace) =>
          Date.parse(trace.timestamp) >= since &&
          (!name || trace.steps.some((step) => step.name === name)) &&
          (!userId || trace.userId === userId),
      );
      const results = matches
        .slice((page - 1) * TRACES_PER_PAGE, page * TRACES_PER_PAGE)
        .map(({ id, name: traceName, timestamp, latency, totalCost }) => ({
          id,
          name: traceName,
          timestamp,
          latency,
          totalCost,
        }));
      return { results };
    },
  );

  app.get<{ Params: IdParams; Querystring: { content?: string } }>(
    '/traces/:id',
    { preHandler: needs('traces:read') },
    async (request, reply) => {
      const trace = consoleState().traces.find((item) => item.id === request.params.id);
      if (!trace) return reply.code(404).send({ detail: 'Execução não encontrada.' });
      if (request.query.content !== 'true') return contentless(trace);
      if (!request.user!.capabilities.includes('traces:content')) {
        return reply.code(403).send({ detail: missing('traces:content') });
      }
      record(request, 'trace.content_viewed', `Conteúdo da execução ${trace.id}`, trace.userId);
      return trace;
    },
  );

  // Agent configurations.
  const configOf = (request: FastifyRequest<{ Params: NameParams }>, reply: FastifyReply) => {
    const config = consoleState().configs.find((item) => item.name === request.params.name);
    if (!config) void reply.code(404).send({ detail: 'Configuração não encontrada.' });
    return config;
  };

  app.get('/models', { preHandler: needs('config:read') }, async () => ({ models: MODELS }));

  app.get('/configs', { preHandler: needs('config:read') }, async () => ({
    results: consoleState().configs.map(({ versions: _versions, ...config }) => config),
  }));

  app.get<{ Params: NameParams }>('/configs/:name', { preHandler: needs('config:read') }, async (request, reply) => {
    const config = configOf(request, reply);
    if (!config) return reply;
    return { versions: [...config.versions].sort((a, b) => b.version - a.version) };
  });

  app.post<{ Params: NameParams }>(
    '/configs/:name/versions',
    { preHandler: needs('config:write') },
    async (request, reply) => {
      const config = configOf(request, reply);
      if (!config) return reply;
      if (!config.editable) return reply.code(409).send({ detail: 'Esta configuração não pode ser editada.' });
      const reason = withReason(request, reply);
      if (reason === null) return reply;
      const body = request.body as { model?: unknown; instructions?: unknown; voice_id?: unknown };
      const model = typeof body.model === 'string' ? body.model.trim() : '';
      if (model === '') return reply.code(422).send({ detail: 'Informe o modelo.' });
      const instructions = typeof body.instructions === 'string' ? body.instructions : '';
      const version = Math.max(0, ...config.versions.map((item) => item.version)) + 1;
      config.versions.push({
        version,
        config: {
          model,
          instructions,
          ...(typeof body.voice_id === 'string' && body.voice_id ? { voice_id: body.voice_id } : {}),
        },
        evaluation: null,
      });
      record(request, 'config.draft', reason, null);
      return reply.code(201).send({ version });
    },
  );

  app.post<{ Params: NameParams & { version: string } }>(
    '/configs/:name/versions/:version/evaluate',
    { preHandler: needs('config:write') },
    async (request, reply) => {
      const config = configOf(request, reply);
      if (!config) return reply;
      const version = config.versions.find((item) => String(item.version) === request.params.version);
      if (!version) return reply.code(404).send({ detail: 'Versão não encontrada.' });
      const job = startJob(
        consoleState(),
        { kind: 'CONFIG_EVAL', owner_id: actor(request), subject: `${config.name}:${version.version}` },
        now(),
      );
      record(request, 'config.evaluate', `Teste da versão ${version.version} de ${config.name}`, null);
      return reply.code(202).send(jobView(job));
    },
  );

  app.post<{ Params: NameParams }>(
    '/configs/:name/activate',
    { preHandler: needs('config:write') },
    async (request, reply) => {
      const config = configOf(request, reply);
      if (!config) return reply;
      const reason = withReason(request, reply);
      if (reason === null) return reply;
      const wanted = (request.body as { version?: unknown }).version;
      const version = config.versions.find((item) => item.version === wanted);
      if (!version) return reply.code(404).send({ detail: 'Versão não encontrada.' });
      if (version.evaluation?.passed !== true) {
        return reply.code(409).send({ detail: 'Só uma versão aprovada no teste pode ser publicada.' });
      }
      config.version = version.version;
      config.model = version.config.model;
      config.instructions = version.config.instructions;
      config.voice_id = version.config.voice_id ?? config.voice_id;
      config.layer = 'versão publicada';
      record(request, 'config.activate', reason, null);
      return { version: version.version, registry_state: consoleState().activationPending ? 'pending' : 'synced' };
    },
  );

  // The audit log, newest first.
  app.get<{ Querystring: { offset?: string; limit?: string } }>(
    '/audit',
    { preHandler: needs('audit:read') },
    async (request) => {
      const offset = pageOf(request.query.offset, 0, 1_000_000);
      const limit = Math.max(1, pageOf(request.query.limit, 30, 100));
      return { results: consoleState().audit.slice(offset, offset + limit) };
    },
  );
};

/** What a finished job does: a deletion removes the account, an evaluation passes its version. */
export function finishJob(store: Store, job: ConsoleJob): void {
  if (job.kind === 'ACCOUNT_DELETE') {
    store.removeAccount(job.subject);
    store.state.console.suspended.delete(job.subject);
    return;
  }
  const [name, version] = job.subject.split(':');
  const config = store.state.console.configs.find((item) => item.name === name);
  const found = config?.versions.find((item) => String(item.version) === version);
  if (found) found.evaluation = { passed: true };
}
