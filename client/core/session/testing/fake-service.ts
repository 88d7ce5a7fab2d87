// A stand-in for the service in component tests, installed as
// the window's fetch. Each route answers with JSON; tests change answers per case.

type Answer = { status: number; body: unknown } | 'network-error';
type Route = (body: unknown, headers: Headers) => Answer | Promise<Answer>;

export interface FakeService {
  fetch: typeof fetch;
  /** Requests seen, as "METHOD /path" with the parsed JSON body. */
  readonly requests: Array<{ route: string; body: unknown }>;
  route(route: string, answer: Route): void;
}

export const json = (status: number, body: unknown): Answer => ({ status, body });

export function createFakeService(routes: Record<string, Route> = {}): FakeService {
  const table = new Map(Object.entries(routes));
  const requests: FakeService['requests'] = [];
  const fetchFn = async (input: RequestInfo | URL, init?: RequestInit): Promise<Response> => {
    const url = new URL(typeof input === 'string' ? input : input instanceof URL ? input.href : input.url);
    const route = `${(init?.method ?? 'GET').toUpperCase()} ${url.pathname.replace(/^\/api\/v1/, '')}`;
    const body: unknown = typeof init?.body === 'string' ? JSON.parse(init.body) : undefined;
    requests.push({ route, body });
    const handler = table.get(route);
    const answer = handler
      ? await handler(body, new Headers(init?.headers))
      : json(404, { detail: 'Rota não encontrada.' });
    if (answer === 'network-error') throw new TypeError('Failed to fetch');
    return new Response(JSON.stringify(answer.body), {
      status: answer.status,
      headers: { 'content-type': 'application/json' },
    });
  };
  return {
    fetch: fetchFn as typeof fetch,
    requests,
    route(route, answer) {
      table.set(route, answer);
    },
  };
}
