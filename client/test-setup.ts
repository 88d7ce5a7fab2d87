import { afterEach } from 'vitest';

// Unit tests never reach the network. Whatever answers on the service origin
// (a running demo service, say) must not decide a test, so every real request
// fails at once with the URL in its message, and the test that made it fails
// even when the code under test swallowed the error. A test that needs a
// service installs a fake (vi.stubGlobal('fetch', …) or an injected fetch);
// vi.unstubAllGlobals() brings this guard back.
// Kept on the global object so that the guard's own test can read and clear it.
const attempts: string[] = [];
(globalThis as Record<symbol, unknown>)[Symbol.for('quorvel.networkAttempts')] = attempts;

function refuse(kind: string, url: unknown): Error {
  const target = url instanceof URL ? url.href : typeof url === 'string' ? url : String((url as Request)?.url ?? url);
  const message = `${kind} ${target}: unit tests never reach the network; give this test a fake`;
  attempts.push(message);
  return new Error(message);
}

const realFetch = globalThis.fetch;
function guardedFetch(input: RequestInfo | URL, init?: RequestInit): Promise<Response> {
  const url = input instanceof URL ? input.href : typeof input === 'string' ? input : input.url;
  // A data: URL is read in memory, not sent anywhere.
  if (url.startsWith('data:')) return realFetch(input, init);
  return Promise.reject(refuse('fetch', url));
}

function GuardedEventSource(url: string | URL): never {
  throw refuse('EventSource', url);
}

class GuardedXMLHttpRequest {
  open(_method: string, url: string | URL): void {
    throw refuse('XMLHttpRequest', url);
  }
  send(): void {
    throw refuse('XMLHttpRequest', 'without open()');
  }
}

const guards = { fetch: guardedFetch, EventSource: GuardedEventSource, XMLHttpRequest: GuardedXMLHttpRequest };
for (const [name, guard] of Object.entries(guards)) {
  Object.defineProperty(globalThis, name, { value: guard, writable: true, configurable: true });
}

afterEach(() => {
  if (attempts.length === 0) return;
  const seen = attempts.splice(0);
  throw new Error(`The test tried to reach the network:\n${seen.join('\n')}`);
});

// Component tests run in jsdom; pure-logic files opt into the faster node environment.
if (typeof window !== 'undefined') {
  const { cleanup } = await import('@testing-library/react');
  afterEach(() => {
    cleanup();
    window.location.hash = '';
    window.sessionStorage.clear();
  });
}
