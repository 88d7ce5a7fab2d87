import { apiClient, type ApiClient } from './api-client';
import { ApiError } from './api-error';

export const PUBLIC_CONFIG_TIMEOUT_MS = 15_000;

export interface PublicConfig {
  signupEnabled: boolean;
}

interface Options {
  api?: ApiClient;
  timeoutMs?: number;
}

/** GET /auth/config without any session header. Needs no sign-in. */
export async function fetchPublicConfig({
  api = apiClient,
  timeoutMs = PUBLIC_CONFIG_TIMEOUT_MS,
}: Options = {}): Promise<PublicConfig> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(new Error('A API não respondeu a tempo.')), timeoutMs);
  try {
    const body = await api.request<unknown>('/auth/config', { anonymous: true, signal: controller.signal });
    const enabled = typeof body === 'object' && body !== null && 'signup_enabled' in body && body.signup_enabled;
    return { signupEnabled: enabled === true };
  } catch (error) {
    if (error instanceof ApiError) throw new Error(`API respondeu HTTP ${error.status}.`, { cause: error });
    throw error;
  } finally {
    clearTimeout(timer);
  }
}
