/**
 * Failures and delays that end-to-end tests inject into chosen routes. Only
 * a service started in test mode has a registry; a normal one has no hook.
 */

interface RuleTarget {
  /** Upper-case HTTP method; absent matches every method except OPTIONS. */
  method?: string;
  /** Exact request path, or a prefix ending in "*". The query is ignored. */
  path: string;
  /** How many matching requests fail; absent means until reset. */
  times?: number;
}

/**
 * A failure: answered with `status` and `body` instead of running the route,
 * or, with `after`, the route runs and its effect stays but the answer is lost
 * (the connection is cut where the answer would go).
 */
export type FailureRule = RuleTarget & ({ status: number; body?: unknown; after?: false } | { after: true });

export interface LatencyRule {
  method?: string;
  path: string;
  ms: number;
  times?: number;
}

export type InjectedFailure = { lost: false; status: number; body: unknown } | { lost: true };

export function pathMatches(pattern: string, path: string): boolean {
  return pattern.endsWith('*') ? path.startsWith(pattern.slice(0, -1)) : path === pattern;
}

function methodMatches(rule: { method?: string }, method: string): boolean {
  // Preflights pass untouched unless a rule names OPTIONS, so a browser sees the injected answer.
  return rule.method === undefined ? method !== 'OPTIONS' : rule.method === method;
}

/** Finds the newest rule matching the request and uses up one of its turns. */
function take<R extends { method?: string; path: string; times?: number }>(
  rules: R[],
  method: string,
  path: string,
): R | undefined {
  for (let i = rules.length - 1; i >= 0; i--) {
    const rule = rules[i]!;
    if (!methodMatches(rule, method) || !pathMatches(rule.path, path)) continue;
    if (rule.times !== undefined) {
      rule.times -= 1;
      if (rule.times <= 0) rules.splice(i, 1);
    }
    return rule;
  }
  return undefined;
}

export class Faults {
  #failures: FailureRule[] = [];
  #latencies: LatencyRule[] = [];

  addFailure(rule: FailureRule): void {
    this.#failures.push({ ...rule, method: rule.method?.toUpperCase() });
  }

  addLatency(rule: LatencyRule): void {
    this.#latencies.push({ ...rule, method: rule.method?.toUpperCase() });
  }

  clear(): void {
    this.#failures = [];
    this.#latencies = [];
  }

  takeFailure(method: string, path: string): InjectedFailure | undefined {
    const rule = take(this.#failures, method, path);
    if (!rule) return undefined;
    if (rule.after) return { lost: true };
    return {
      lost: false,
      status: rule.status,
      body: rule.body ?? { detail: `Falha simulada (HTTP ${rule.status}).` },
    };
  }

  takeLatency(method: string, path: string): number {
    return take(this.#latencies, method, path)?.ms ?? 0;
  }
}
