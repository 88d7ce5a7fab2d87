// What the operators' console works on: generated customers with tracks and
// operations, traces of AI operations, agent configurations with versions,
// jobs that settle on the service clock, and the audit log.
import { randomBytes, randomUUID } from 'node:crypto';

export const CAPABILITIES = [
  'customers:read',
  'customers:write',
  'support:read',
  'traces:read',
  'traces:content',
  'config:read',
  'config:write',
  'audit:read',
];

export const GENERATED_CUSTOMERS = 70;
export const GENERATED_TRACES = 100;
export const TRACES_PER_PAGE = 20;
/** A deletion job: queued, then running, then done. */
export const DELETE_RUNNING_MS = 1000;
export const DELETE_READY_MS = 3000;
export const EVALUATION_READY_MS = 2000;

export interface CustomerTrack {
  id: string;
  title: string;
  level: number;
  status: string;
}

export interface CustomerOperation {
  id: string;
  kind: string;
  status: string;
  created_at: string;
  error: { message: string } | null;
}

export interface CustomerExtras {
  created_at: string;
  tracks: CustomerTrack[];
  operations: CustomerOperation[];
}

export interface ConsoleJob {
  id: string;
  kind: 'ACCOUNT_DELETE' | 'CONFIG_EVAL';
  /** The operator who started it; only they read it. */
  owner_id: string;
  subject: string;
  created_at: string;
  running_at: string;
  ready_at: string;
  status: 'QUEUED' | 'RUNNING' | 'READY' | 'ERROR';
  /** Set for a job made to fail: its message, or null for a failure without one. */
  failure: { message: string | null } | null;
  error: { message: string } | null;
}

export interface TraceStep {
  id: string;
  name: string;
  type: string;
  model: string | null;
  level: string;
  startTime: string;
  endTime: string | null;
  latency: number | null;
  timeToFirstToken: number | null;
  inputCost: number | null;
  outputCost: number | null;
  inputUsage: number | null;
  outputUsage: number | null;
  usage: { input: number; output: number } | null;
  input: unknown;
  output: unknown;
}

export interface Trace {
  id: string;
  name: string | null;
  timestamp: string;
  latency: number | null;
  totalCost: number | null;
  userId: string | null;
  steps: TraceStep[];
}

export interface ConfigVersion {
  version: number;
  config: { model: string; instructions: string; voice_id?: string };
  evaluation: { passed: boolean } | null;
}

export interface AgentConfig {
  name: string;
  title: string;
  model: string;
  /** The published version; null while the built-in one is used. */
  version: number | null;
  layer: string;
  editable: boolean;
  instructions: string;
  voice_id: string | null;
  versions: ConfigVersion[];
}

export interface AuditEntry {
  id: string;
  action: string;
  reason: string;
  created_at: string;
  actor_id: string;
  subject_id: string | null;
}

export interface ConsoleState {
  customers: Map<string, CustomerExtras>;
  suspended: Set<string>;
  jobs: Map<string, ConsoleJob>;
  traces: Trace[];
  configs: AgentConfig[];
  audit: AuditEntry[];
  /** The next deletion job ends ERROR, with this message (or none). */
  failNextDelete: { message: string | null } | null;
  /** Activations answer `registry_state: "pending"`. */
  activationPending: boolean;
}

export const MODELS = ['gpt-4.1-mini', 'gpt-4.1', 'o4-mini', 'whisper-1', 'tts-1'];
export const STEP_NAMES = [
  'study-router',
  'study-simple',
  'study-deep',
  'study-material',
  'study-generator',
  'study-verifier',
  'study-narration',
  'transcription',
  'speech',
  'profile-summary',
];

/** Deterministic numbers: the same seed gives the same customers and traces. */
function numbers(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const FIRST = ['Ana', 'Bruno', 'Carla', 'Diego', 'Elisa', 'Felipe', 'Gabriela', 'Heitor', 'Iara', 'João'];
const LAST = ['Almeida', 'Barbosa', 'Costa', 'Duarte', 'Esteves', 'Ferreira', 'Gomes'];
const TRACK_TITLES = ['Cálculo I', 'Álgebra linear', 'Física básica', 'Química orgânica', 'História do Brasil'];
const TRACK_STATUSES = ['ACTIVE', 'PAUSED', 'ARCHIVED'];
const OP_KINDS = ['ANSWER', 'PROFILE'];
const OP_STATUSES = ['READY', 'READY', 'RUNNING', 'ERROR', 'CANCELLED'];

export interface GeneratedCustomer {
  user_id: string;
  email: string;
  name: string;
  extras: CustomerExtras;
}

const DAY = 86_400_000;
const iso = (ms: number) => new Date(ms).toISOString();

export function generatedCustomers(now: Date, count = GENERATED_CUSTOMERS): GeneratedCustomer[] {
  const next = numbers(7);
  const pick = <T>(list: readonly T[]) => list[Math.floor(next() * list.length)]!;
  return Array.from({ length: count }, (_, index) => {
    const number = String(index + 1).padStart(3, '0');
    const name = `${FIRST[index % FIRST.length]} ${LAST[Math.floor(index / FIRST.length) % LAST.length]}`;
    const created = now.getTime() - (index + 1) * 2 * DAY;
    const tracks = Array.from({ length: Math.floor(next() * 3) }, (_, t) => ({
      id: `trk-${number}-${t + 1}`,
      title: pick(TRACK_TITLES),
      level: 1 + Math.floor(next() * 5),
      status: pick(TRACK_STATUSES),
    }));
    const operations = Array.from({ length: Math.floor(next() * 4) }, (_, o) => {
      const status = pick(OP_STATUSES);
      return {
        id: `op-${number}-${o + 1}`,
        kind: pick(OP_KINDS),
        status,
        created_at: iso(now.getTime() - Math.floor(next() * 10 * DAY)),
        error: status === 'ERROR' ? { message: 'O modelo não respondeu a tempo.' } : null,
      };
    });
    return {
      user_id: `cliente-${number}`,
      email: `cliente${number}@exemplo.com.br`,
      name,
      extras: { created_at: iso(created), tracks, operations },
    };
  });
}

const round6 = (value: number) => Math.round(value * 1e6) / 1e6;

export function generatedTraces(now: Date, count = GENERATED_TRACES): Trace[] {
  const next = numbers(11);
  const pick = <T>(list: readonly T[]) => list[Math.floor(next() * list.length)]!;
  return Array.from({ length: count }, (_, index) => {
    const number = String(index + 1).padStart(3, '0');
    // Newest first, spread over about 90 days.
    const start = now.getTime() - index * 21 * 3_600_000 - Math.floor(next() * 3_600_000);
    const stepCount = 1 + Math.floor(next() * 5);
    let cursor = start;
    const steps: TraceStep[] = Array.from({ length: stepCount }, (_, s) => {
      const duration = 200 + Math.floor(next() * 4000);
      const stepStart = cursor;
      cursor += duration + Math.floor(next() * 300);
      const open = next() < 0.08;
      const priced = next() > 0.15;
      const inputUsage = 100 + Math.floor(next() * 3000);
      const outputUsage = 20 + Math.floor(next() * 800);
      const name = s === 0 ? 'study-router' : pick(STEP_NAMES);
      const input =
        s % 3 === 0
          ? { pergunta: 'Como derivar x²?', contexto: { trilha: 'Cálculo I', nivel: 2 } }
          : s % 3 === 1
            ? 'Explique <b>limites</b> <img src=x onerror="alert(1)">'
            : `Etapa ${s + 1} da execução ${number}`;
      return {
        id: `step-${number}-${s + 1}`,
        name,
        type: s === 0 ? 'SPAN' : 'GENERATION',
        model: s === 0 ? null : pick(MODELS.slice(0, 3)),
        level: next() < 0.07 ? 'ERROR' : 'DEFAULT',
        startTime: iso(stepStart),
        endTime: open ? null : iso(stepStart + duration),
        latency: open ? null : duration / 1000,
        timeToFirstToken: s === 0 ? null : round6((duration / 1000) * 0.3),
        inputCost: priced ? round6(inputUsage * 0.0000004) : null,
        outputCost: priced ? round6(outputUsage * 0.0000016) : null,
        inputUsage: s % 2 === 0 ? inputUsage : null,
        outputUsage: s % 2 === 0 ? outputUsage : null,
        usage: { input: inputUsage, output: outputUsage },
        input,
        output: s % 2 === 0 ? { resposta: 'Use a regra da potência: 2x.', fontes: [] } : '<script>alert(1)</script>',
      };
    });
    const costs = steps.flatMap((step) => [step.inputCost, step.outputCost]);
    const known = costs.filter((cost): cost is number => cost !== null);
    return {
      id: `trace-${number}`,
      name: index % 17 === 5 ? null : steps[steps.length - 1]!.name,
      timestamp: iso(start),
      latency: index % 13 === 4 ? null : (cursor - start) / 1000,
      totalCost: known.length === 0 || index % 9 === 3 ? null : round6(known.reduce((sum, cost) => sum + cost, 0)),
      userId: index % 4 === 0 ? null : `cliente-${String((index % GENERATED_CUSTOMERS) + 1).padStart(3, '0')}`,
      steps,
    };
  });
}

const CONFIG_TITLES: Record<string, string> = {
  'study-router': 'Roteador de estudo',
  'study-simple': 'Tutor rápido',
  'study-deep': 'Tutor aprofundado',
  'study-material': 'Leitor de materiais',
  'study-generator': 'Gerador de lições',
  'study-verifier': 'Verificador de respostas',
  'study-narration': 'Narração de lições',
  transcription: 'Transcrição',
  speech: 'Voz',
  'profile-summary': 'Resumo do perfil',
};

export function seededConfigs(): AgentConfig[] {
  return STEP_NAMES.map((name) => {
    const model = name === 'transcription' ? 'whisper-1' : name === 'speech' ? 'tts-1' : 'gpt-4.1-mini';
    const instructions = name === 'speech' || name === 'transcription' ? '' : 'Responda em português, com clareza.';
    const versions: ConfigVersion[] =
      name === 'study-simple'
        ? [
            { version: 1, config: { model, instructions }, evaluation: { passed: true } },
            { version: 2, config: { model: 'gpt-4.1', instructions }, evaluation: { passed: false } },
          ]
        : [];
    return {
      name,
      title: CONFIG_TITLES[name] ?? name,
      model,
      version: name === 'study-simple' ? 1 : null,
      layer: name === 'study-simple' ? 'versão publicada' : 'padrão do sistema',
      editable: name !== 'transcription',
      instructions,
      voice_id: name === 'speech' ? 'alloy' : null,
      versions,
    };
  });
}

export function seedConsole(now: Date, customers: GeneratedCustomer[]): ConsoleState {
  return {
    customers: new Map(customers.map((customer) => [customer.user_id, customer.extras])),
    suspended: new Set(),
    jobs: new Map(),
    traces: generatedTraces(now),
    configs: seededConfigs(),
    audit: [],
    failNextDelete: null,
    activationPending: false,
  };
}

export function startJob(
  state: ConsoleState,
  fields: { kind: ConsoleJob['kind']; owner_id: string; subject: string; failure?: ConsoleJob['failure'] },
  now: Date,
): ConsoleJob {
  const ready = fields.kind === 'ACCOUNT_DELETE' ? DELETE_READY_MS : EVALUATION_READY_MS;
  const running = fields.kind === 'ACCOUNT_DELETE' ? DELETE_RUNNING_MS : ready / 2;
  const job: ConsoleJob = {
    id: `job-${randomUUID()}`,
    kind: fields.kind,
    owner_id: fields.owner_id,
    subject: fields.subject,
    created_at: now.toISOString(),
    running_at: iso(now.getTime() + running),
    ready_at: iso(now.getTime() + ready),
    status: 'QUEUED',
    failure: fields.failure ?? null,
    error: null,
  };
  state.jobs.set(job.id, job);
  return job;
}

/**
 * Moves a job on by the clock. `finish` runs once, when it becomes READY.
 * Gives true when the job has just ended.
 */
export function settleJob(job: ConsoleJob, now: Date, finish: (job: ConsoleJob) => void): boolean {
  if (job.status === 'READY' || job.status === 'ERROR') return false;
  const at = now.getTime();
  if (at >= Date.parse(job.ready_at)) {
    if (job.failure) {
      job.status = 'ERROR';
      job.error = job.failure.message === null ? null : { message: job.failure.message };
    } else {
      job.status = 'READY';
      finish(job);
    }
    return true;
  }
  if (at >= Date.parse(job.running_at)) job.status = 'RUNNING';
  return false;
}

export const jobView = (job: ConsoleJob) => ({
  id: job.id,
  kind: job.kind,
  status: job.status,
  created_at: job.created_at,
  error: job.error,
});

export function audit(
  state: ConsoleState,
  fields: { action: string; reason: string; actor_id: string; subject_id: string | null },
  now: Date,
): AuditEntry {
  const entry: AuditEntry = { id: `aud-${randomBytes(6).toString('hex')}`, created_at: now.toISOString(), ...fields };
  state.audit.unshift(entry);
  return entry;
}

export const REASON_MIN = 3;
export const REASON_MAX = 1000;

/** The trimmed reason, or null when it is missing or out of bounds. */
export function reasonOf(body: unknown): string | null {
  const value = typeof body === 'object' && body !== null ? (body as { reason?: unknown }).reason : undefined;
  if (typeof value !== 'string') return null;
  const reason = value.trim();
  return reason.length >= REASON_MIN && reason.length <= REASON_MAX ? reason : null;
}
