import { API_BASE_URL } from './config';

export const PUBLIC_CONFIG_TIMEOUT_MS = 15_000;

export interface PublicConfig {
  signupEnabled: boolean;
}

interface Options {
  baseUrl?: string;
  timeoutMs?: number;
  fetch?: typeof fetch;
}

/** GET /auth/config without any session header. Needs no sign-in. */
export async function fetchPublicConfig({
  baseUrl = API_BASE_URL,
  timeoutMs = PUBLIC_CONFIG_TIMEOUT_MS,
  fetch: fetchFn = (input, init) => window.fetch(input, init),
}: Options = {}): Promise<PublicConfig> {
  const controller = new AbortController();
  const timer = setTimeout(
    () => controller.abort(new Error('A API não respondeu a tempo.')),
    timeoutMs,
  );
  try {
    const response = await fetchFn(`${baseUrl}/auth/config`, { signal: controller.signal });
    if (!response.ok) throw new Error(`API respondeu HTTP ${response.status}.`);
    const body: unknown = await response.json();
    const enabled = typeof body === 'object' && body !== null && 'signup_enabled' in body && body.signup_enabled;
    return { signupEnabled: enabled === true };
  } finally {
    clearTimeout(timer);
  }
}
