// The console's texts and figures, pure so that tests read them without a page.
import type { TraceStep } from './api';

export type ConsoleTab = 'customers' | 'traces' | 'configs' | 'audit';

/** The tabs in their order, each with the capability that opens it. */
export const CONSOLE_TABS: ReadonlyArray<{ id: ConsoleTab; label: string; capability: string }> = [
  { id: 'customers', label: 'Clientes', capability: 'customers:read' },
  { id: 'traces', label: 'Tracings', capability: 'traces:read' },
  { id: 'configs', label: 'Agentes', capability: 'config:read' },
  { id: 'audit', label: 'Auditoria', capability: 'audit:read' },
];

export const allowedTabs = (capabilities: readonly string[]) =>
  CONSOLE_TABS.filter((tab) => capabilities.includes(tab.capability));

export const NOT_INFORMED = 'Não informado';

const money = new Intl.NumberFormat('pt-BR', { style: 'currency', currency: 'USD', maximumFractionDigits: 6 });

/** US dollars with Brazilian formatting, up to six decimals. */
export const moneyText = (value: number | null): string => (value === null ? NOT_INFORMED : money.format(value));

export function dateTimeText(value: string | null): string {
  if (!value) return NOT_INFORMED;
  const time = Date.parse(value);
  return Number.isNaN(time) ? NOT_INFORMED : new Date(time).toLocaleString('pt-BR');
}

export function dateText(value: string | null): string {
  if (!value) return NOT_INFORMED;
  const time = Date.parse(value);
  return Number.isNaN(time) ? NOT_INFORMED : new Date(time).toLocaleDateString('pt-BR');
}

/** "1,25 s", or the fallback. */
export const secondsText = (value: number | null, fallback = NOT_INFORMED): string =>
  value === null ? fallback : `${value.toFixed(2).replace('.', ',')} s`;

const KIND_CAPTIONS: Record<string, string> = {
  ANSWER: 'Atendimento',
  PROFILE: 'Perfil',
  CONFIG_EVAL: 'Prova de configuração',
  ACCOUNT_DELETE: 'Remoção de conta',
};
const STATUS_CAPTIONS: Record<string, string> = {
  QUEUED: 'Na fila',
  RUNNING: 'Em andamento',
  READY: 'Concluída',
  ERROR: 'Falhou',
  CANCELLED: 'Cancelada',
};
export const kindCaption = (kind: string) => KIND_CAPTIONS[kind] ?? kind;
export const statusCaption = (status: string) => STATUS_CAPTIONS[status] ?? status;

export const isRunningJob = (status: string) => status === 'QUEUED' || status === 'RUNNING';

export interface TimelineBar {
  /** Percent of the trace's span where the bar begins. */
  left: number;
  /** Percent of the span the bar covers. */
  width: number;
}

const timeOf = (value: string | null): number | null => {
  if (!value) return null;
  const time = Date.parse(value);
  return Number.isNaN(time) ? null : time;
};

/**
 * Where each step's bar sits on the trace's span: the span runs from the
 * earliest start to the latest end (a step without an end ends where it starts),
 * at least 1 ms. A bar starts within 0–99 % and is at least 1 % wide, never past
 * the end. A step whose start cannot be read gets a 1 % bar at the start.
 */
export function timelineBars(steps: ReadonlyArray<Pick<TraceStep, 'startTime' | 'endTime'>>): TimelineBar[] {
  const times = steps.map((step) => {
    const start = timeOf(step.startTime);
    const end = timeOf(step.endTime);
    return start === null ? null : { start, end: end !== null && end >= start ? end : start };
  });
  const known = times.filter((time): time is { start: number; end: number } => time !== null);
  if (known.length === 0) return steps.map(() => ({ left: 0, width: 1 }));
  const origin = Math.min(...known.map((time) => time.start));
  const span = Math.max(1, Math.max(...known.map((time) => time.end)) - origin);
  return times.map((time) => {
    if (time === null) return { left: 0, width: 1 };
    const left = Math.min(99, Math.max(0, (100 * (time.start - origin)) / span));
    const width = Math.min(100 - left, Math.max(1, (100 * (time.end - time.start)) / span));
    return { left, width };
  });
}

/** Steps in the order they started; steps without a readable start keep their place at the end. */
export function sortedSteps<T extends Pick<TraceStep, 'startTime'>>(steps: readonly T[]): T[] {
  return steps
    .map((step, index) => ({ step, index, time: timeOf(step.startTime) }))
    .sort((a, b) => (a.time ?? Infinity) - (b.time ?? Infinity) || a.index - b.index)
    .map(({ step }) => step);
}

export function barLabel(step: Pick<TraceStep, 'name' | 'latency'>): string {
  const duration =
    step.latency === null ? 'duração não informada' : `${step.latency.toFixed(2).replace('.', ',')} segundos`;
  return `Etapa ${step.name}, ${duration}`;
}

/** A step's input or output as plain text: objects as indented JSON, never markup. */
export function contentText(value: unknown): string {
  if (value === undefined || value === null) return '';
  if (typeof value === 'string') return value;
  try {
    return JSON.stringify(value, null, 2) ?? String(value);
  } catch {
    return String(value);
  }
}

/** The summary line of a page of traces. */
export function tracesSummary(costs: ReadonlyArray<number | null>): string {
  const known = costs.filter((cost): cost is number => cost !== null);
  const sum = known.reduce((total, cost) => total + cost, 0);
  return [
    `Nesta página: ${costs.length} execuções · custos conhecidos:`,
    moneyText(sum),
    '·',
    String(costs.length - known.length),
    'sem custo informado',
  ].join(' ');
}

export const REASON_MIN = 3;
export const REASON_MAX = 1000;

/** The typed e-mail equals the customer's, trimmed and ignoring case. */
export const sameEmail = (typed: string, email: string): boolean =>
  typed.trim().toLowerCase() === email.trim().toLowerCase() && email.trim() !== '';

export const DELETE_FAILED = 'A remoção falhou. A conta continua suspensa.';
export const EVALUATION_STOPPED = 'Teste interrompido.';
export const REGISTRY_PENDING =
  'A versão foi ativada. A sincronização do rótulo no Langfuse está pendente; publique novamente para tentar sincronizar.';
export const NO_ACCESS = 'Sua conta não tem acesso ao console administrativo.';
export const SUPPORT_IN_BROWSER = 'Abra o console no navegador para iniciar suporte';
export const JOB_POLL_MS = 1500;
